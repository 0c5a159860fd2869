#include "lines/telnet_codec.h"

#include <libtelnet.h>

#include <cstring>

namespace tolvan {

namespace {

// What each side agrees to. Options not listed are refused; libtelnet's RFC 1143 state
// machine keeps a peer that insists from making us loop.
const telnet_telopt_t kNodeOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

constexpr size_t kTerminalTypeCap = 40;

const telnet_telopt_t kCallerOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

bool IsOverflow(const telnet_event_t::error_t& error) {
  return error.func && std::strcmp(error.func, "_buffer_byte") == 0;
}

}  // namespace

TelnetCodec::TelnetCodec(Framing framing, TelnetSide side) : framing_(framing), side_(side) {
  Start();
}

TelnetCodec::~TelnetCodec() {
  Stop();
}

void TelnetCodec::Start() {
  if (framing_ != Framing::Telnet) return;
  const telnet_telopt_t* options = side_ == TelnetSide::Node ? kNodeOptions : kCallerOptions;
  telnet_ = telnet_init(options, &TelnetCodec::OnEvent, 0, this);
  broken_ = false;
  skippingSub_ = false;
}

void TelnetCodec::Stop() {
  if (telnet_) telnet_free(telnet_);
  telnet_ = nullptr;
}

void TelnetCodec::Reset() {
  Stop();
  Start();
  afterCr_ = false;
  input_.clear();
  head_ = 0;
  output_.clear();
  terminalType_.clear();
}

void TelnetCodec::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto* codec = static_cast<TelnetCodec*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      if (!codec->skippingSub_)
        codec->AddData(std::string_view(event->data.buffer, event->data.size));
      break;
    case TELNET_EV_SEND:
      codec->output_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_WILL:
      // The terminal type tells the detection what kind of terminal calls.
      if (event->neg.telopt == TELNET_TELOPT_TTYPE && codec->side_ == TelnetSide::Node)
        telnet_ttype_send(codec->telnet_);
      break;
    case TELNET_EV_TTYPE:
      if (event->ttype.cmd == TELNET_TTYPE_IS && event->ttype.name) codec->SetTerminalType(event->ttype.name);
      break;
    case TELNET_EV_IAC:
      if (event->iac.cmd == TELNET_SE) codec->skippingSub_ = false;
      break;
    case TELNET_EV_WARNING:
    case TELNET_EV_ERROR:
      // libtelnet drops an oversized subnegotiation's buffer and reads the rest of it as
      // data; that rest is dropped here up to its IAC SE. libtelnet 0.21 leaves errcode
      // unset, so the overflow is known by the function that reports it.
      if (IsOverflow(event->error)) codec->skippingSub_ = true;
      if (event->type == TELNET_EV_ERROR) codec->broken_ = true;
      break;
    default:
      // Negotiation is answered by libtelnet itself; commands, subnegotiations and
      // warnings carry nothing for the node.
      break;
  }
}

void TelnetCodec::SetTerminalType(std::string_view name) {
  terminalType_.clear();
  for (char c : name)
    if (c > ' ' && c < 0x7F && terminalType_.size() < kTerminalTypeCap) terminalType_ += c;
}

void TelnetCodec::Receive(std::string_view bytes) {
  if (!telnet_) {
    AddData(bytes);
    return;
  }
  telnet_recv(telnet_, bytes.data(), bytes.size());
  // The parser cannot be replaced from inside its own callback.
  if (broken_) {
    Stop();
    Start();
  }
}

void TelnetCodec::AddData(std::string_view data) {
  if (side_ == TelnetSide::Caller || transparent_) {
    input_.append(data);
    afterCr_ = false;
    return;
  }
  for (char c : data) {
    bool follower = afterCr_ && (c == '\n' || c == '\0');
    afterCr_ = c == '\r';
    if (follower) continue;
    if (c == '\n' && framing_ == Framing::Raw) c = '\r';
    input_ += c;
  }
}

void TelnetCodec::Send(std::string_view data) {
  if (telnet_)
    telnet_send(telnet_, data.data(), data.size());
  else
    output_.append(data);
}

void TelnetCodec::Negotiate() {
  if (!telnet_) return;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
}

void TelnetCodec::SetTransparent(bool on) {
  transparent_ = on;
  afterCr_ = false;
}

int TelnetCodec::TakeByte() {
  if (!HasInput()) return -1;
  int c = static_cast<unsigned char>(input_[head_++]);
  // Compact now and then so a long call does not keep every byte it ever received.
  if (head_ == input_.size()) {
    input_.clear();
    head_ = 0;
  } else if (head_ >= 4096 && head_ * 2 >= input_.size()) {
    input_.erase(0, head_);
    head_ = 0;
  }
  return c;
}

std::string TelnetCodec::TakeInput() {
  std::string taken = input_.substr(head_);
  ClearInput();
  return taken;
}

void TelnetCodec::ClearInput() {
  input_.clear();
  head_ = 0;
}

}  // namespace tolvan

#include "lines/virtual_modem.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <system_error>

#include "os/failure.h"

namespace tolvan {

namespace {

constexpr int kMinRingMs = 100;      // keeps a zero ring interval from spinning the wait
constexpr char kEscapeChar = 1;      // register S2 as the node sets it
constexpr size_t kCommandCap = 256;  // longer command lines are cut, as on a real modem
constexpr const char* kOk = "0";
constexpr const char* kRing = "2";
constexpr const char* kNoCarrier = "3";

// A command line as the modem reads it: upper case, blanks ignored.
std::string Normalised(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

VirtualModem::VirtualModem(const std::string& line, Framing framing, const LineOptions& options,
                           std::unique_ptr<LinkProtocol> protocol)
    : options_(options), codec_(framing, TelnetSide::Node), protocol_(std::move(protocol)),
      broker_(options.brokerPath, options.nodeId, line) {
  options_.ringIntervalMs = std::max(options_.ringIntervalMs, kMinRingMs);
  options_.escapeGuardMs = std::max(options_.escapeGuardMs, 0);
}

VirtualModem::~VirtualModem() {
  if (held_) close(held_->fd);
  if (connFd_ >= 0) CloseLink();
}

LinePeer VirtualModem::Peer() const {
  LinePeer peer;
  if (protocol_ && connFd_ >= 0)
    peer = protocol_->Peer();
  else
    peer.terminalType = codec_.TerminalType();
  peer.address = callerAddress_;
  peer.lineKind = callerKind_;
  return peer;
}

long VirtualModem::ReadLink(char* buffer, size_t max) {
  return protocol_ ? protocol_->Read(buffer, max) : ReadSome(connFd_, buffer, max);
}

size_t VirtualModem::SendLink(std::string_view bytes) {
  return protocol_ ? protocol_->Send(bytes) : SendSome(connFd_, bytes);
}

void VirtualModem::CloseLink() {
  if (protocol_)
    protocol_->Close();
  else
    close(connFd_);
  connFd_ = -1;
}

void VirtualModem::Open(const std::string&) {
  open_ = true;
  ReportState();
}

void VirtualModem::ReportState() {
  broker_.Report(Ready(), HeldAddress(), connFd_ >= 0 && !heard_);
}

// A call the broker hands over meanwhile is given back to it for another node.
void VirtualModem::Close() {
  open_ = false;
  armed_ = false;
  ReportState();
}

bool VirtualModem::Carrier() {
  Service();
  return Connected();
}

bool VirtualModem::ByteWaiting() {
  Service();
  return !replies_.empty() || Deliverable();
}

int VirtualModem::ReadByte() {
  if (replies_.empty() && !Deliverable()) Service();
  if (!replies_.empty()) {
    int c = static_cast<unsigned char>(replies_.front());
    replies_.erase(0, 1);
    return c;
  }
  return Deliverable() ? codec_.TakeByte() : -1;
}

bool VirtualModem::Deliverable() const {
  return state_ == State::Online && codec_.HasInput();
}

void VirtualModem::Write(std::string_view bytes) {
  CheckEscapeGuard();
  // A transfer's bytes are all data, with no escape to look for: they go in one piece, not
  // byte by byte.
  if (transparent_ && state_ == State::Online) {
    lastDataMs_ = MonotonicMs();
    SendData(bytes);
    return;
  }
  // One clock reading serves the whole write: it takes microseconds, the guard times are
  // hundreds of milliseconds.
  const long long now = MonotonicMs();
  // Text without an escape character, with none held back, is data as it stands.
  if (state_ == State::Online && escapes_ == 0 &&
      bytes.find(kEscapeChar) == std::string_view::npos) {
    lastDataMs_ = now;
    SendData(bytes);
    return;
  }
  std::string data;
  data.reserve(bytes.size());
  for (char c : bytes) {
    if (state_ != State::Online) {
      CommandByte(c);
      continue;
    }
    if (transparent_) {
      data += c;
      lastDataMs_ = now;
    } else {
      DataByte(c, now, data);
    }
    // Data before an escape still goes to the caller before the commands that follow it.
    if (state_ != State::Online) {
      SendData(data);
      data.clear();
    }
  }
  SendData(data);
}

void VirtualModem::Wait(int maxMs, int otherFd) {
  // Only a node that waits (the idle loop, the wait for a forced-speed caller) takes calls:
  // one handed over in the middle of the modem dialog would have its RING read as a reply.
  Service();
  if (open_ && connFd_ < 0 && !armed_) {
    armed_ = true;
    Service();
  }
  if (!replies_.empty() || Deliverable()) return;
  pollfd fds[3];
  nfds_t n = 0;
  int connIndex = -1;
  if (broker_.Connected()) fds[n++] = {broker_.Fd(), POLLIN, 0};
  if (connFd_ >= 0) {
    short events = POLLRDHUP;
    if (codec_.HasRoom()) events |= POLLIN;
    if (!codec_.Output().empty()) events |= POLLOUT;
    connIndex = static_cast<int>(n);
    fds[n++] = {connFd_, events, 0};
  }
  if (otherFd >= 0) fds[n++] = {otherFd, POLLIN, 0};
  if (poll(fds, n, WaitTimeout(maxMs)) > 0 && connIndex >= 0 && !codec_.HasRoom() &&
      (fds[connIndex].revents & (POLLRDHUP | POLLHUP | POLLERR)))
    DropConnection();  // the caller left while we were not reading: nothing more to wait for
  Service();
}

// The caller's wait, cut short by the next RING or the end of an escape guard time.
int VirtualModem::WaitTimeout(int maxMs) const {
  long long now = MonotonicMs();
  long long timeout = maxMs < 0 ? LLONG_MAX : maxMs;
  if (state_ == State::Ringing) timeout = std::min(timeout, nextRingMs_ - now);
  if (state_ == State::Online && escapes_ == 3)
    timeout = std::min(timeout, escapedMs_ + options_.escapeGuardMs - now);
  // Without the broker, look for it again when the next try is due, also with the port closed
  // around a door or a transfer: the broker must learn of the call. In a call the broker is
  // looked at no more often than every kBrokerInCallMs.
  if ((open_ || connFd_ >= 0) && !broker_.Connected()) {
    long long retry = broker_.RetryInMs();
    if (connFd_ >= 0) retry = std::max(retry, nextBrokerMs_ - now);
    timeout = std::min(timeout, retry);
  }
  if (timeout == LLONG_MAX) return -1;
  return static_cast<int>(std::clamp<long long>(timeout, 0, INT_MAX));
}

void VirtualModem::SetTransparent(bool on) {
  transparent_ = on;
  codec_.SetTransparent(on);
  if (on && escapes_ > 0) {
    std::string held(static_cast<size_t>(escapes_), kEscapeChar);
    escapes_ = 0;
    SendData(held);
  }
}

// Everything that happens without the node asking: new callers, the caller's bytes and
// departure, the ring timer and the end of an escape.
void VirtualModem::Service() {
  // In a call the broker has nothing to say but a call crossed with our "busy": it is looked
  // at now and then, not at every byte the node reads (a transfer reads thousands a second).
  const long long now = MonotonicMs();
  if (connFd_ < 0 || now >= nextBrokerMs_) {
    nextBrokerMs_ = now + kBrokerInCallMs;
    TakeHandedCalls();
    // A caller who never sent a byte is let go for one who finds every node busy.
    if (broker_.TakeDropRequest() && connFd_ >= 0 && !heard_) DropConnection();
    ReportState();
  }
  if (connFd_ >= 0) ReadCaller();
  if (connFd_ >= 0 && !codec_.Output().empty()) {
    try {
      codec_.Output().erase(0, SendLink(codec_.Output()));
    } catch (const CarrierLost&) {
      DropConnection();
    }
  }
  if (state_ == State::Ringing && MonotonicMs() >= nextRingMs_) {
    Reply(kRing);
    nextRingMs_ = MonotonicMs() + options_.ringIntervalMs;
  }
  CheckEscapeGuard();
}

// Calls the broker handed over. One that came after this modem stopped being ready (the
// messages crossed) waits while the port is reopened, or goes back for another node.
void VirtualModem::TakeHandedCalls() {
  if (held_ && open_ && connFd_ < 0 && armed_) {
    HandedCall call = *held_;
    held_.reset();
    Accept(call);
  }
  ReportState();
  while (auto call = broker_.Take()) {
    if (Ready()) {
      Accept(*call);
    } else if (connFd_ < 0 && !held_) {
      held_ = *call;  // the port is being reopened: the call rings once the node waits again
    } else {
      broker_.GiveBack(*call);
    }
  }
}

void VirtualModem::Accept(const HandedCall& call) {
  // The opening may take a while: the broker counts the call against its address meanwhile,
  // and learns at once when it never became one, so that the node is free again.
  broker_.Report(false, call.address);
  if (protocol_ && !protocol_->Open(call.fd, call.early)) {
    broker_.ReportFailedOpening(call, protocol_->Failure());
    ReportState();
    return;
  }
  connFd_ = call.fd;
  callerAddress_ = call.address;
  callerKind_ = call.kind;
  // An SSH or web caller has spoken in its opening; the broker may have read a telnet
  // caller's first bytes already.
  heard_ = protocol_ != nullptr || !call.early.empty();
  armed_ = false;
  ReportState();
  state_ = State::Ringing;
  codec_.Reset();
  Reply(kRing);
  nextRingMs_ = MonotonicMs() + options_.ringIntervalMs;
}

void VirtualModem::ReadCaller() {
  char buffer[4096];
  while (connFd_ >= 0 && codec_.HasRoom()) {
    size_t room = TelnetCodec::kBufferCap - codec_.InputSize();
    long n = ReadLink(buffer, std::min(sizeof buffer, room));
    if (n == 0) return;
    if (n < 0) {
      DropConnection();
      return;
    }
    heard_ = true;
    codec_.Receive(std::string_view(buffer, static_cast<size_t>(n)));
    // Before the answer there is no carrier: what the caller types goes nowhere.
    if (state_ == State::Ringing) codec_.ClearInput();
  }
}

void VirtualModem::DropConnection() {
  if (connFd_ >= 0) CloseLink();
  state_ = State::Idle;
  escapes_ = 0;
  codec_.Reset();
  callerAddress_.clear();
  callerKind_.clear();
}

// No modem stands between the node and a network caller: the hang-up needs no escape.
bool VirtualModem::DropCaller() {
  if (connFd_ < 0) return false;
  DropConnection();
  return true;
}

void VirtualModem::Reply(std::string_view code) {
  replies_.append(code);
  replies_ += '\r';
}

void VirtualModem::CommandByte(char c) {
  if (c == '\r') {
    std::string line;
    line.swap(command_);
    Execute(line);
  } else if (c == '\b') {
    if (!command_.empty()) command_.pop_back();
  } else if (c != '\n' && command_.size() < kCommandCap) {
    command_ += c;
  }
}

// Runs one command line. Leading control bytes (such as escape characters sent after the
// carrier was already lost) are skipped; lines not starting with AT are ignored.
void VirtualModem::Execute(const std::string& line) {
  size_t start = 0;
  while (start < line.size() && static_cast<unsigned char>(line[start]) <= ' ') ++start;
  std::string text = Normalised(std::string_view(line).substr(start));
  if (text.compare(0, 2, "AT") != 0) return;
  std::string command = text.substr(2);
  if (command == "A") return Answer();
  if (command == "O" || command == "O0") return ReturnOnline();
  // Hanging up ends an answered call only; a caller still ringing rings on.
  if ((command == "H" || command == "H0") && Connected()) DropConnection();
  Reply(kOk);
}

void VirtualModem::Answer() {
  if (connFd_ >= 0) ReadCaller();
  if (state_ != State::Ringing) {
    Reply(Connected() ? kOk : kNoCarrier);
    return;
  }
  state_ = State::Online;
  codec_.Negotiate();
  try {
    Flush(options_.writeTimeoutMs);
  } catch (const std::exception&) {
    DropConnection();
    Reply(kNoCarrier);
    return;
  }
  Reply(options_.connectCode);
  lastDataMs_ = MonotonicMs();
}

bool VirtualModem::TakeCaller() {
  Service();
  if (state_ != State::Ringing) return false;
  Answer();
  replies_.clear();
  return Connected();
}

void VirtualModem::ReturnOnline() {
  if (state_ != State::OnlineCommand) {
    Reply(Connected() ? kOk : kNoCarrier);
    return;
  }
  state_ = State::Online;
  Reply(options_.connectCode);
  lastDataMs_ = MonotonicMs();
}

// Holds back escape characters that may be the escape; they go to the caller as data when
// anything else follows too soon. With no guard time any three in a row count.
void VirtualModem::DataByte(char c, long long now, std::string& data) {
  bool guarded = escapes_ > 0 || now - lastDataMs_ >= options_.escapeGuardMs;
  if (c == kEscapeChar && escapes_ < 3 && guarded) {
    if (++escapes_ == 3) escapedMs_ = now;
  } else {
    data.append(static_cast<size_t>(escapes_), kEscapeChar);
    escapes_ = 0;
    data += c;
  }
  lastDataMs_ = now;
  CheckEscapeGuard();
}

void VirtualModem::CheckEscapeGuard() {
  if (state_ != State::Online || escapes_ != 3) return;
  if (MonotonicMs() - escapedMs_ < options_.escapeGuardMs) return;
  escapes_ = 0;
  state_ = State::OnlineCommand;
  Reply(kOk);
}

void VirtualModem::SendData(std::string_view data) {
  // A caller who has gone takes nothing; the node learns it from the carrier.
  if (data.empty() || connFd_ < 0) return;
  codec_.Send(data);
  Flush(options_.writeTimeoutMs);
}

// Sends everything pending, waiting for a slow caller at most `timeoutMs` in all.
void VirtualModem::Flush(int timeoutMs) {
  long long deadline = MonotonicMs() + timeoutMs;
  std::string& out = codec_.Output();
  while (!out.empty()) {
    try {
      out.erase(0, SendLink(out));
    } catch (const CarrierLost&) {
      DropConnection();
      throw;
    }
    if (out.empty()) break;
    long long left = deadline - MonotonicMs();
    if (left <= 0 || !WaitWritable(connFd_, static_cast<int>(left))) {
      out.clear();
      throw DeviceTimeout("the caller did not take the data within " + std::to_string(timeoutMs) +
                          " ms");
    }
  }
}

}  // namespace tolvan

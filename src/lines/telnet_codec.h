#pragma once
// The byte framing of a TCP line as a pure bytes-in/bytes-out piece: telnet through libtelnet
// (IAC escaping, option negotiation, subnegotiation) or raw 8-bit. On the node's side it also
// turns every form of Enter (CR LF, CR NUL, a lone CR; a lone LF on raw lines) into one CR.
#include <cstddef>
#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace tolvan {

enum class Framing { Telnet, Raw };
// The node answers a caller; a caller (the test client) talks to a node.
enum class TelnetSide { Node, Caller };

class TelnetCodec {
 public:
  // Decoded input and pending replies are kept below this; the owner stops reading the
  // peer while HasRoom() is false.
  static constexpr size_t kBufferCap = 64 * 1024;

  TelnetCodec(Framing framing, TelnetSide side);
  ~TelnetCodec();
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  // Bytes from the peer: data is added to the input, protocol replies to Output().
  void Receive(std::string_view bytes);
  // Data for the peer (IAC doubled on telnet) is added to Output().
  void Send(std::string_view data);
  // The node's opening offer: WILL ECHO, WILL SGA, WILL BINARY, DO BINARY, DO TTYPE.
  void Negotiate();
  // While transparent, Enter is passed on unchanged.
  void SetTransparent(bool on);
  // Forgets the protocol state and every buffered byte, for a new connection.
  void Reset();

  bool HasInput() const { return head_ < input_.size(); }
  size_t InputSize() const { return input_.size() - head_; }
  int TakeByte();
  std::string TakeInput();
  void ClearInput();
  bool HasRoom() const { return InputSize() < kBufferCap && output_.size() < kBufferCap; }
  // Bytes for the peer; the owner erases what it has sent.
  std::string& Output() { return output_; }
  // The terminal type the caller named (telnet TTYPE), or empty.
  const std::string& TerminalType() const { return terminalType_; }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void Start();
  void Stop();
  void AddData(std::string_view data);
  void SetTerminalType(std::string_view name);

  Framing framing_;
  TelnetSide side_;
  telnet_t* telnet_ = nullptr;
  bool broken_ = false;       // libtelnet reported a fatal error: restart the parser
  bool skippingSub_ = false;  // inside an oversized subnegotiation
  bool transparent_ = false;
  bool afterCr_ = false;
  std::string input_;
  size_t head_ = 0;
  std::string output_;
  std::string terminalType_;
};

}  // namespace tolvan

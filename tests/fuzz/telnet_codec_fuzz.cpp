// The telnet codec over arbitrary peer bytes: it never crashes, keeps its buffers bounded,
// and what the node sends reaches a caller's codec unchanged.
#include "fuzz_input.h"
#include "lines/telnet_codec.h"

using namespace tolvan;
using namespace tolvan::fuzz;

namespace {

// Feeds the peer's bytes in the pieces a socket might deliver them in.
void ReceiveInPieces(TelnetCodec& codec, std::string_view bytes) {
  size_t at = 0;
  size_t piece = 1;
  while (at < bytes.size()) {
    size_t n = std::min(piece, bytes.size() - at);
    codec.Receive(bytes.substr(at, n));
    if (!codec.HasRoom()) {
      codec.ClearInput();
      codec.Output().clear();
    }
    at += n;
    piece = piece * 3 % 17 + 1;
  }
}

void RoundTrip(std::string_view data, Framing framing) {
  TelnetCodec node(framing, TelnetSide::Node);
  TelnetCodec caller(framing, TelnetSide::Caller);
  node.Send(data);
  caller.Receive(node.Output());
  Require(caller.TakeInput() == data, "node data reaches the caller unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = AsText(data, size);
  for (Framing framing : {Framing::Telnet, Framing::Raw}) {
    TelnetCodec node(framing, TelnetSide::Node);
    node.Negotiate();
    ReceiveInPieces(node, text);
    Require(node.InputSize() <= TelnetCodec::kBufferCap + text.size(), "input stays bounded");
    while (node.HasInput()) {
      int byte = node.TakeByte();
      Require(byte >= 0 && byte <= 255, "input bytes are bytes");
    }
    TelnetCodec caller(framing, TelnetSide::Caller);
    ReceiveInPieces(caller, text);
    if (text.size() <= 4096) RoundTrip(text, framing);
  }
  return 0;
}

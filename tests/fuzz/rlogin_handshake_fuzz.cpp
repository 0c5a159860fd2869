// The RLogin handshake over arbitrary first bytes of a connection: it never crashes, a complete
// one lies within the bytes with bounded printable fields, and the bytes a client would send for
// it read back the same, however they are cut into pieces.
#include "fuzz_input.h"
#include "lines/rlogin_handshake.h"

using namespace tolvan;
using namespace tolvan::fuzz;

namespace {

bool Bounded(const std::string& field) {
  if (field.size() > kMaxRloginField) return false;
  for (char c : field)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = AsText(data, size);
  const RloginOpening opening = ParseRloginHandshake(bytes);
  if (opening.state != HandshakeState::Complete) return 0;
  const RloginHandshake& h = opening.handshake;
  Require(opening.length <= bytes.size(), "the handshake lies within the bytes");
  Require(Bounded(h.clientUser) && Bounded(h.serverUser) && Bounded(h.terminalType),
          "fields are bounded and printable");
  const std::string again = RloginHandshakeBytes(h);
  const RloginOpening reread = ParseRloginHandshake(again);
  Require(reread.state == HandshakeState::Complete && reread.length == again.size() &&
              reread.handshake.serverUser == h.serverUser &&
              reread.handshake.clientUser == h.clientUser && reread.handshake.speed == h.speed,
          "a client's bytes read back the same");
  for (size_t cut = 0; cut < again.size(); ++cut)
    Require(ParseRloginHandshake(std::string_view(again).substr(0, cut)).state ==
                HandshakeState::Incomplete,
            "a handshake cut short is incomplete");
  return 0;
}

// The packet reader over arbitrary bytes (headers, message headers without their NULs,
// endless texts): it never reads past the data, a packet it accepts is written back the same,
// and no network text it stores can hold a data code, a control byte or the record mark: a
// '|' stands only before a colour digit 1 to 7, as callers' own text may hold it.
#include "ftn/message_text.h"
#include "ftn/packet.h"
#include "fuzz_input.h"

using namespace tolvan::fuzz;

namespace {

void RequireHarmless(const std::string& stored, bool lineEnds) {
  for (size_t i = 0; i < stored.size(); ++i) {
    unsigned char c = stored[i];
    Require(c != 0xA7, "no record mark in stored network text");
    if (c == '|')
      Require(i + 1 < stored.size() && stored[i + 1] >= '1' && stored[i + 1] <= '7',
              "no code but a colour in stored network text");
    bool lineEnd = lineEnds && ((c == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') ||
                                (c == '\n' && i > 0 && stored[i - 1] == '\r'));
    Require(lineEnd || (c >= 0x20 && c != 0x7F), "no control byte but the line ends");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = AsText(data, size);
  ftn::Packet packet;
  ftn::PacketError error = ftn::ReadPacket(bytes, packet);
  for (const ftn::PackedMessage& m : packet.messages) {
    ftn::IncomingBody body = ftn::SplitBody(m.text);
    for (const char* chrs : {"", "UTF-8", "LATIN-1"}) {
      RequireHarmless(ftn::BoardText(body.text, chrs), true);
      RequireHarmless(ftn::BoardField(m.from, chrs, 22), false);
    }
  }
  if (error != ftn::PacketError::None) return 0;
  std::string written = ftn::WritePacket(packet);
  ftn::Packet again;
  Require(ftn::ReadPacket(written, again) == ftn::PacketError::None, "a written packet reads");
  Require(ftn::WritePacket(again) == written, "a packet written twice is written the same");
  return 0;
}

// The packet writer over arbitrary message texts and names: MESSAGES.DAT is whole blocks,
// every header's block count leads to the next header, and each index entry names a header.
#include "fuzz_input.h"
#include "qwk/packet_writer.h"
#include "qwk/qwk_fields.h"

using namespace tolvan;
using namespace tolvan::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest = AsText(data, size);
  std::vector<qwk::PacketMessage> messages;
  // At most 16 messages are made, one for each piece ending in 0xFF. SplitAt gives an empty rest
  // when the marker is absent, so the last piece ends the loop, and a trailing 0xFF adds no empty
  // message.
  while (!rest.empty() && messages.size() < 16) {
    auto [piece, after] = SplitAt(rest, '\xff');
    auto [names, text] = SplitAt(piece, '\xfe');
    auto [from, title] = SplitAt(names, '\xfd');
    // The first byte picks one of the four conferences below and still stays in the sender's name:
    // 'A' is 65, so the message goes to conference 1.
    int conference = piece.empty() ? 0 : static_cast<unsigned char>(piece[0]) % 4;
    messages.push_back(qwk::PacketMessage{conference, static_cast<int>(messages.size() + 1),
                                          std::string(from), "Everyone", std::string(title),
                                          "12-25-2026", "12:00:00", std::string(text), false});
    rest = after;
  }
  qwk::PacketHeader header{"Board", "", "", "Sysop", "TOLVAN", "12-25-2026", "12:00:00",
                           "Caller", "1", "", "", ""};
  std::vector<qwk::Conference> conferences = {{0, "Mail"}, {1, "One"}, {2, "Two"}, {3, "Three"}};
  auto files = qwk::BuildPacketFiles(header, conferences, messages);
  std::string dat;
  for (const auto& f : files)
    if (f.name == "MESSAGES.DAT") dat = f.bytes;
  Require(dat.size() % qwk::kBlockSize == 0, "MESSAGES.DAT is whole blocks");
  std::vector<size_t> headers;
  // The walk starts one block in, as the first block holds no message. Header positions are kept
  // as block numbers counted from 1, so a header right after that block is number 2.
  size_t pos = qwk::kBlockSize;
  while (pos < dat.size()) {
    headers.push_back(pos / qwk::kBlockSize + 1);
    int blocks = std::stoi(dat.substr(pos + 116, 6));
    // Besides checking the layout, this keeps the walk moving: a count of zero would leave pos in
    // place forever.
    Require(blocks >= 2, "every message has a header and a text block");
    pos += static_cast<size_t>(blocks) * qwk::kBlockSize;
  }
  Require(pos == dat.size() && headers.size() == messages.size(), "block counts add up");
  for (const auto& f : files) {
    if (f.name.size() != 7 || f.name.substr(3) != ".NDX") continue;
    Require(f.bytes.size() % 5 == 0, "index entries are five bytes");
    // Only the first four bytes of an entry hold the block number compared here; the fifth is not
    // looked at.
    for (size_t i = 0; i < f.bytes.size(); i += 5) {
      std::array<uint8_t, 4> b;
      for (int k = 0; k < 4; ++k) b[k] = static_cast<uint8_t>(f.bytes[i + k]);
      double block = qwk::MsbinToDouble(b);
      bool found = false;
      for (size_t h : headers) found = found || static_cast<double>(h) == block;
      Require(found, "an index entry names a message header");
    }
  }
  return 0;
}

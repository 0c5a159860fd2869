/*
 * Builds the files of a download packet in memory. BuildPacketFiles lays the messages end to end
 * through MessageBlocks and works out each one's block number from the length of the data so far;
 * the index files store that number. This holds only while the opening text and each message fill
 * whole 128-byte blocks. Messages keep the order they are given in, both in the data and within
 * each index.
 */
#include "qwk/packet_writer.h"

#include <map>

#include "qwk/qwk_fields.h"

namespace tolvan::qwk {

namespace {

constexpr char kActive = static_cast<char>(0xE1);
constexpr const char* kFirstBlock = "Produced by Tolvan offline mail";

std::string Number(int value, size_t width) { return Field(std::to_string(value), width); }

// Only a to z change, so CP437 letters above 127 stay as they are in any locale.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// One line of a text file in the packet; a CR or LF inside a value would shift every line
// after it.
std::string Line(std::string_view text) {
  std::string line;
  for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
  return line + "\r\n";
}

// Readers find these values by their line position, so an empty value still gets its line.
std::string ControlFile(const PacketHeader& h, const std::vector<Conference>& conferences,
                        size_t messageCount) {
  std::string out;
  out += Line(h.bbsName);
  out += Line(h.bbsCity);
  out += Line(h.bbsPhone);
  out += Line(h.sysopName + ", Sysop");
  out += Line("00000," + h.qwkId);
  out += Line(h.date + "," + h.time);
  out += Line(Upper(h.userName));
  out += Line("");
  out += Line("0");
  out += Line(std::to_string(messageCount));
  // One less than the number of conferences: the caller's mail and two bases are three entries and
  // give 2.
  out += Line(std::to_string(static_cast<int>(conferences.size()) - 1));
  for (const Conference& c : conferences) {
    out += Line(std::to_string(c.number));
    out += Line(WithoutColourCodes(c.name));
  }
  out += Line(h.hello);
  out += Line(h.news);
  out += Line(h.goodbye);
  return out;
}

std::string DoorId(const PacketHeader& h) {
  std::string out;
  out += Line("DOOR = Tolvan Offline Mail");
  out += Line("VERSION = " + h.version);
  out += Line("SYSTEM = Tolvan " + h.version);
  out += Line("CONTROLNAME = " + Upper(h.qwkId));
  out += Line("MIXEDCASE = YES");
  return out;
}

// An entry is five bytes: the block number as a Microsoft float, then the low byte of the
// conference number.
void AppendIndexEntry(std::string& index, size_t block, int conference) {
  auto bytes = MsbinFromInt(static_cast<uint32_t>(block));
  index.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  index += static_cast<char>(conference & 0xFF);
}

// Conference 7 gives 007.NDX; a number of four digits keeps them all.
std::string IndexName(int conference) {
  std::string digits = std::to_string(conference);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits + ".NDX";
}

}  // namespace

std::string MessageBlocks(const PacketMessage& m, int packetIndex) {
  std::string text = PacketText(m.text);
  // Every message ends with a line end; the last block is padded with blanks.
  if (text.empty() || text.back() != kLineSeparator) text += kLineSeparator;
  // Rounds up: 128 characters and the added line end are 129 bytes, so they take two blocks.
  size_t textBlocks = (text.size() + kBlockSize - 1) / kBlockSize;
  text.resize(textBlocks * kBlockSize, ' ');

  // The fields from here to the closing blank add up to exactly 128 bytes. Each is cut or padded
  // to its width, so a long name cannot shift those after it; changing one width would put the
  // text and all later block numbers out of step.
  std::string header;
  header += m.isPrivate ? '+' : ' ';
  header += Number(m.number, 7);
  header += Field(ShortDate(m.date), 8);
  header += ShortTime(m.time);
  header += Field(WithoutColourCodes(m.to), kNameWidth);
  header += Field(WithoutColourCodes(m.from), kNameWidth);
  header += Field(WithoutColourCodes(m.title), kNameWidth);
  header += Field("", 12);  // password
  header += Field("", 8);   // the message replied to: the board keeps no such link
  // The header block counts too, so two text blocks are written as 3.
  header += Number(static_cast<int>(textBlocks + 1), 6);
  header += kActive;
  // Low byte first: conference 300 becomes the hex bytes 2C 01.
  header += static_cast<char>(m.conference & 0xFF);
  header += static_cast<char>((m.conference >> 8) & 0xFF);
  header += static_cast<char>(packetIndex & 0xFF);
  header += static_cast<char>((packetIndex >> 8) & 0xFF);
  header += ' ';
  return header + text;
}

std::vector<PacketFile> BuildPacketFiles(const PacketHeader& header,
                                         const std::vector<Conference>& conferences,
                                         const std::vector<PacketMessage>& messages) {
  std::string data = Field(kFirstBlock, kBlockSize);
  std::map<int, std::string> indexes;
  std::string personal;
  const std::string caller = Upper(header.userName);
  int packetIndex = 0;
  for (const PacketMessage& m : messages) {
    // Blocks count from 1 and the opening text fills the first, so the first message starts at
    // block 2. If it has one text block it takes 2 and 3, and the next starts at 4.
    size_t block = data.size() / kBlockSize + 1;
    data += MessageBlocks(m, ++packetIndex);
    AppendIndexEntry(indexes[m.conference], block, m.conference);
    // Such a message is entered twice, here and in its conference's own index, with the same block
    // number.
    if (m.conference == 0 || Upper(m.to) == caller) AppendIndexEntry(personal, block, m.conference);
  }
  std::vector<PacketFile> files;
  files.push_back({"CONTROL.DAT", ControlFile(header, conferences, messages.size())});
  files.push_back({"MESSAGES.DAT", std::move(data)});
  for (auto& [conference, bytes] : indexes) files.push_back({IndexName(conference), bytes});
  if (!personal.empty()) files.push_back({"PERSONAL.NDX", personal});
  files.push_back({"DOOR.ID", DoorId(header)});
  return files;
}

}  // namespace tolvan::qwk

#pragma once
// The files of a download packet, built from plain records: CONTROL.DAT, MESSAGES.DAT in
// 128-byte blocks, one index file per conference that holds messages, PERSONAL.NDX and
// DOOR.ID. Pure: records in, file names and bytes out (the zip is written elsewhere).
#include <string>
#include <vector>

namespace tolvan::qwk {

struct PacketMessage {
  int conference = 0;  // 0: the caller's mail
  int number = 0;      // the message's number in its base (its place in the mailbox for mail)
  std::string from, to, title;
  std::string date;  // "mm-dd-yyyy"
  std::string time;  // "hh:mm:ss"
  std::string text;  // as stored: CR LF lines, colour codes
  bool isPrivate = false;
};

struct Conference {
  int number = 0;
  std::string name;  // as in bases.dat (colour codes are removed)
};

struct PacketHeader {
  std::string bbsName, bbsCity, bbsPhone, sysopName;
  std::string qwkId;     // 1-8 letters and digits
  std::string date;      // "mm-dd-yyyy"
  std::string time;      // "hh:mm:ss"
  std::string userName;  // the caller, as the board has the name
  std::string version;   // the board's version text, for DOOR.ID
  // Names of the extra screens the packet holds; empty when it holds none.
  std::string hello, news, goodbye;
};

struct PacketFile {
  std::string name;
  std::string bytes;
};

// Header fields are 25 characters wide; longer names and titles are cut there.
inline constexpr size_t kNameWidth = 25;

std::vector<PacketFile> BuildPacketFiles(const PacketHeader& header,
                                         const std::vector<Conference>& conferences,
                                         const std::vector<PacketMessage>& messages);

// The bytes of one message in MESSAGES.DAT form (header block and text blocks);
// `packetIndex` is its 1-based place in the packet.
std::string MessageBlocks(const PacketMessage& message, int packetIndex);

}  // namespace tolvan::qwk

#pragma once
// Type-2+ packets: a 58-byte header, packed messages, two zero bytes at the end. Pure bytes
// in and out, so the tosser, the scanner, the tests and the fuzz target read alike.
#include <string>
#include <string_view>
#include <vector>

#include "ftn/address.h"

namespace ftn {

// The longest fields of a packed message, without their NUL.
inline constexpr size_t kDateTimeMax = 19;
inline constexpr size_t kNameMax = 35;
inline constexpr size_t kSubjectMax = 71;
inline constexpr size_t kPasswordMax = 8;

struct PacketHeader {
  Address from;
  Address to;
  int year = 0;  // 2026
  int month = 1;  // 1..12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::string password;  // at most 8 characters
};

struct PackedMessage {
  int origNode = 0;
  int destNode = 0;
  int origNet = 0;
  int destNet = 0;
  int attribute = 0;
  int cost = 0;
  std::string dateTime;  // as written, see ftn_date.h
  std::string to;
  std::string from;
  std::string subject;
  std::string text;  // the body: lines ended by CR, kludges included
};

struct Packet {
  PacketHeader header;
  std::vector<PackedMessage> messages;
};

// The bytes of a packet. Fields too long for their place are cut; NUL bytes inside the
// texts are dropped, since a NUL ends a field.
std::string WritePacket(const Packet& packet);

// The same in pieces, for a packet written as it is made: the header, then each message's
// fixed part and header fields (its `text` left out), the body (which must hold no NUL) and
// EndMessage, and EndPacket last.
void AppendPacketHeader(std::string& out, const PacketHeader& header);
void AppendMessageHead(std::string& out, const PackedMessage& m);
inline void EndMessage(std::string& out) { out += '\0'; }
void EndPacket(std::string& out);

// The attribute bits a scan sets.
inline constexpr int kAttributePrivate = 0x0001;

enum class PacketError { None, TooShort, NotType2, CutShort, Damaged };
const char* PacketErrorText(PacketError error);

// Reads a whole packet. Anything but None means the packet is not to be trusted as a whole
// (`packet` then holds what was read before the fault).
PacketError ReadPacket(std::string_view bytes, Packet& packet);

// Reads only the header (for the address and password checks before the messages).
PacketError ReadPacketHeader(std::string_view bytes, PacketHeader& header);

}  // namespace ftn

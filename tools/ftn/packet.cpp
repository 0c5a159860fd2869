/*
 * Converts type-2 packets between bytes and structures: a fixed header, then messages of fixed
 * numbers and NUL-ended fields, then a zero word. A packet can be written whole by WritePacket or
 * piece by piece with AppendPacketHeader, AppendMessageHead and EndPacket, in that order, the
 * caller adding each message's text and its NUL after the head. Reading checks lengths before it
 * takes bytes and reports the first fault as a PacketError. The offsets in ReadPacketHeader mirror
 * the order of the writes in AppendPacketHeader, so the two have to change together.
 */
#include "ftn/packet.h"

#include <algorithm>
#include <cstdint>

namespace ftn {

namespace {

constexpr size_t kHeaderBytes = 58;
constexpr int kPacketVersion = 2;
constexpr int kCapability2Plus = 0x0001;
constexpr int kMessageType = 2;
constexpr int kFixedMessageBytes = 14;
// Our product code in the header: 0xFE is "no code assigned".
constexpr uint8_t kProductCode = 0xFE;

// Low byte first, and only the low 16 bits: 0x1234 goes out as 34 12.
void Put16(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

int Get16(std::string_view b, size_t at) {
  // The casts keep a byte from 0x80 up from being sign-extended into the result. The caller makes
  // sure that at + 1 lies inside the view.
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

std::string Cut(std::string_view text, size_t max) {
  std::string out;
  for (char c : text) {
    // A NUL inside would end the field early for the reader and shift all that follows. Dropped
    // NULs do not count towards `max`.
    if (c == '\0') continue;
    if (out.size() == max) break;
    out += c;
  }
  return out;
}

void PutField(std::string& out, std::string_view text, size_t max) {
  // The usual field holds no NUL and fits: one append.
  if (text.size() <= max && text.find('\0') == std::string_view::npos)
    out.append(text);
  else
    out += Cut(text, max);
  out += '\0';
}

// A NUL-ended field of at most `max` bytes before its NUL; false when there is none in reach.
bool GetField(std::string_view b, size_t& pos, size_t max, std::string& out) {
  // One byte more than `max`, for the NUL itself. On failure `pos` stays where it was, which
  // ReadPacket needs to tell a cut from damage.
  size_t reach = std::min(b.size(), pos + max + 1);
  for (size_t i = pos; i < reach; ++i) {
    if (b[i] == '\0') {
      out.assign(b.substr(pos, i - pos));
      pos = i + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

const char* PacketErrorText(PacketError error) {
  switch (error) {
    case PacketError::None: return "sound";
    case PacketError::TooShort: return "shorter than a packet header";
    case PacketError::NotType2: return "not a type-2 packet";
    case PacketError::CutShort: return "cut short";
    case PacketError::Damaged: return "damaged";
  }
  return "damaged";
}

void AppendPacketHeader(std::string& out, const PacketHeader& h) {
  // A point sends with net -1 in the old place and its real net as the auxiliary net.
  const int origNetOld = h.from.point ? 0xFFFF : h.from.net;
  Put16(out, h.from.node);
  Put16(out, h.to.node);
  Put16(out, h.year);
  // Months count from 0 in the packet: December goes out as 11, and ReadPacketHeader adds the 1
  // again.
  Put16(out, h.month - 1);
  Put16(out, h.day);
  Put16(out, h.hour);
  Put16(out, h.minute);
  Put16(out, h.second);
  Put16(out, 0);  // baud
  Put16(out, kPacketVersion);
  Put16(out, origNetOld);
  Put16(out, h.to.net);
  out += static_cast<char>(kProductCode);
  out += static_cast<char>(1);  // major revision
  // Fixed width, padded with NULs; a password of full length has no NUL after it, and the reader
  // allows for that.
  std::string password = Cut(h.password, kPasswordMax);
  password.resize(kPasswordMax, '\0');
  out += password;
  // The zones are written here and again after the capability word: the reader takes the later
  // pair from a packet with a valid capability word, this one from the others.
  Put16(out, h.from.zone);
  Put16(out, h.to.zone);
  Put16(out, h.from.point ? h.from.net : 0);  // auxiliary net
  // 0x0001 is written here as 0x0100. ReadPacketHeader trusts the later fields only when this copy
  // matches the word swapped.
  Put16(out, ((kCapability2Plus & 0xFF) << 8) | (kCapability2Plus >> 8));  // the copy, swapped
  out += '\0';  // product code, high byte
  out += static_cast<char>(3);  // minor revision
  Put16(out, kCapability2Plus);
  Put16(out, h.from.zone);
  Put16(out, h.to.zone);
  Put16(out, h.from.point);
  Put16(out, h.to.point);
  out.append(4, '\0');  // product data
}

void AppendMessageHead(std::string& out, const PackedMessage& m) {
  // The numbers go in one append: this runs for every message of a scan.
  char numbers[14];
  size_t at = 0;
  // Seven values of two bytes fill the 14 of `numbers`, the same count as kFixedMessageBytes; a
  // value more or less has to change both.
  for (int value :
       {kMessageType, m.origNode, m.destNode, m.origNet, m.destNet, m.attribute, m.cost}) {
    numbers[at++] = static_cast<char>(value & 0xFF);
    numbers[at++] = static_cast<char>((value >> 8) & 0xFF);
  }
  out.append(numbers, sizeof numbers);
  PutField(out, m.dateTime, kDateTimeMax);
  PutField(out, m.to, kNameMax);
  PutField(out, m.from, kNameMax);
  PutField(out, m.subject, kSubjectMax);
}

// The zero stands where the next message's type would be, and ReadPacket stops on it.
void EndPacket(std::string& out) { Put16(out, 0); }

std::string WritePacket(const Packet& packet) {
  std::string out;
  out.reserve(kHeaderBytes + packet.messages.size() * 512);
  AppendPacketHeader(out, packet.header);
  for (const PackedMessage& m : packet.messages) {
    AppendMessageHead(out, m);
    // The text has no length limit of its own; only its NULs are taken out.
    PutField(out, m.text, std::string::npos - 1);
  }
  EndPacket(out);
  return out;
}

PacketError ReadPacketHeader(std::string_view b, PacketHeader& h) {
  if (b.size() < kHeaderBytes) return PacketError::TooShort;
  if (Get16(b, 18) != kPacketVersion) return PacketError::NotType2;
  // Clears what the caller's structure held, so points stay 0 when the packet has no valid
  // capability word. After an error above, `h` is untouched.
  h = PacketHeader{};
  h.from.node = Get16(b, 0);
  h.to.node = Get16(b, 2);
  h.year = Get16(b, 4);
  h.month = Get16(b, 6) + 1;
  h.day = Get16(b, 8);
  h.hour = Get16(b, 10);
  h.minute = Get16(b, 12);
  h.second = Get16(b, 14);
  h.from.net = Get16(b, 20);
  h.to.net = Get16(b, 22);
  std::string_view password = b.substr(26, kPasswordMax);
  // Without a NUL, find gives npos and the minimum falls back to the full width.
  h.password.assign(password.substr(0, std::min(password.find('\0'), password.size())));
  const int capability = Get16(b, 44);
  const int copy = Get16(b, 40);
  const bool twoPlus =
      (capability & kCapability2Plus) && copy == (((capability & 0xFF) << 8) | (capability >> 8));
  if (twoPlus) {
    h.from.zone = Get16(b, 46);
    h.to.zone = Get16(b, 48);
    h.from.point = Get16(b, 50);
    h.to.point = Get16(b, 52);
    // The counterpart of the 0xFFFF that AppendPacketHeader writes for a point: the real net is in
    // the auxiliary field.
    if (h.from.point && h.from.net == 0xFFFF) h.from.net = Get16(b, 38);
  } else {
    h.from.zone = Get16(b, 34);
    h.to.zone = Get16(b, 36);
  }
  return PacketError::None;
}

PacketError ReadPacket(std::string_view b, Packet& packet) {
  packet = Packet{};
  if (PacketError e = ReadPacketHeader(b, packet.header); e != PacketError::None) return e;
  size_t pos = kHeaderBytes;
  while (true) {
    // `pos` never passes the end, so the subtraction cannot wrap. Messages read before an error
    // stay in `packet`.
    if (b.size() - pos < 2) return PacketError::CutShort;
    const int type = Get16(b, pos);
    if (type == 0) return PacketError::None;  // what follows the end mark is ignored
    if (type != kMessageType) return PacketError::Damaged;
    if (b.size() - pos < kFixedMessageBytes) return PacketError::CutShort;
    PackedMessage m;
    m.origNode = Get16(b, pos + 2);
    m.destNode = Get16(b, pos + 4);
    m.origNet = Get16(b, pos + 6);
    m.destNet = Get16(b, pos + 8);
    m.attribute = Get16(b, pos + 10);
    m.cost = Get16(b, pos + 12);
    pos += kFixedMessageBytes;
    // A field without its NUL within its size is damage; one that runs to the end is a cut.
    auto field = [&](size_t max, std::string& out) {
      if (GetField(b, pos, max, out)) return PacketError::None;
      // With a `max` of 5, five bytes left without a NUL may be a field cut off; with six left,
      // the NUL should have come, so the packet is damaged.
      return b.size() - pos <= max ? PacketError::CutShort : PacketError::Damaged;
    };
    // The order is that of the bytes, addressee before sender, as AppendMessageHead writes them.
    for (auto [max, out] : {std::pair{kDateTimeMax, &m.dateTime}, std::pair{kNameMax, &m.to},
                            std::pair{kNameMax, &m.from}, std::pair{kSubjectMax, &m.subject}}) {
      if (PacketError e = field(max, *out); e != PacketError::None) return e;
    }
    // The text may be of any length, so a missing NUL here can only mean a cut.
    size_t end = b.find('\0', pos);
    if (end == std::string_view::npos) return PacketError::CutShort;
    m.text.assign(b.substr(pos, end - pos));
    pos = end + 1;
    packet.messages.push_back(std::move(m));
  }
}

}  // namespace ftn

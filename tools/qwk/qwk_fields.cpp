/*
 * Converts between the board's values and the byte-exact forms used in packets. The functions
 * share no state and can be called in any order. PacketText and StoredText go in opposite
 * directions but do not restore the same bytes, since colour codes, NUL bytes and trailing blanks
 * are lost on the way.
 */
#include "qwk/qwk_fields.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace tolvan::qwk {

std::string Field(std::string_view text, size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string TrimField(std::string_view field) {
  // The length is given because the NUL would otherwise end the literal after the blank.
  size_t end = field.find_last_not_of(std::string_view(" \0", 2));
  return end == std::string_view::npos ? "" : std::string(field.substr(0, end + 1));
}

std::string WithoutColourCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "|6Hi" becomes "Hi", while "|9" and a bar at the very end are kept.
    if (text[i] == '|' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '7') {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string PacketText(std::string_view stored) {
  std::string plain = WithoutColourCodes(stored);
  std::string out;
  out.reserve(plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    char c = plain[i];
    if (c == '\r') {
      // Steps over the LF, so that CR LF gives one separator and not two.
      if (i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
      out += kLineSeparator;
    } else if (c == '\n') {
      out += kLineSeparator;
    } else {
      out += c == '\0' ? ' ' : c;
    }
  }
  return out;
}

std::string StoredText(std::string_view packet) {
  std::string out;
  out.reserve(packet.size());
  for (size_t i = 0; i < packet.size(); ++i) {
    char c = packet[i];
    if (c == kLineSeparator || c == '\n') {
      out += "\r\n";
    } else if (c == '\r') {
      if (i + 1 < packet.size() && packet[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += c == '\0' ? ' ' : c;
    }
  }
  // The last block is padded with blanks; the text's own last line ends are not kept either.
  size_t end = out.find_last_not_of(" \r\n");
  // A text of nothing but blanks and line ends becomes empty.
  out.resize(end == std::string::npos ? 0 : end + 1);
  return out;
}

// The Microsoft format keeps the exponent in the last byte, biased two more than IEEE's,
// and the sign in the top bit of the mantissa's first byte.
std::array<uint8_t, 4> MsbinFromInt(uint32_t value) {
  // Zero has no leading one bit to imply, so the format marks it by a zero exponent byte.
  if (value == 0) return {0, 0, 0, 0};
  uint32_t ieee = std::bit_cast<uint32_t>(static_cast<float>(value));
  // For 5, which is 1.25 times 4, the IEEE exponent is 129 and 131 is stored; MsbinToDouble takes
  // 129 off and gets the power 2 back.
  uint8_t exponent = static_cast<uint8_t>(((ieee >> 23) & 0xFF) + 2);
  uint8_t sign = static_cast<uint8_t>(ieee >> 31);
  return {static_cast<uint8_t>(ieee & 0xFF), static_cast<uint8_t>((ieee >> 8) & 0xFF),
          static_cast<uint8_t>(((ieee >> 16) & 0x7F) | (sign << 7)), exponent};
}

double MsbinToDouble(const std::array<uint8_t, 4>& b) {
  if (b[3] == 0) return 0;
  double mantissa = 1.0 + ((b[2] & 0x7F) * 65536.0 + b[1] * 256.0 + b[0]) / 8388608.0;
  double value = std::ldexp(mantissa, static_cast<int>(b[3]) - 129);
  return (b[2] & 0x80) ? -value : value;
}

std::string ShortDate(std::string_view date) {
  // A short date is padded instead, which keeps the field's width and the offsets below in range.
  if (date.size() < 10) return Field(date, 8);
  return std::string(date.substr(0, 6)) + std::string(date.substr(8, 2));
}

std::string ShortTime(std::string_view time) { return Field(time.substr(0, 5), 5); }

std::string Fingerprint(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  // Read as unsigned, since a negative char would spread its sign over the upper bits of the hash.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  // Filled from the right, so leading zeros stay and the length is fixed.
  for (int i = 15; i >= 0; --i, hash >>= 4) out[i] = kHex[hash & 0xF];
  return out;
}

}  // namespace tolvan::qwk

#include "ftn/checksum.h"

#include <array>
#include <bit>
#include <cstring>

namespace ftn {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  crc = ~crc;
  for (unsigned char b : bytes) crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t RecordHash(std::string_view bytes, uint64_t seed) {
  constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
  uint64_t h = seed ^ (bytes.size() * kMix);
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    // The eight bytes as a little-endian number, on any machine.
    uint64_t v;
    std::memcpy(&v, bytes.data() + i, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    h = (h ^ v) * kMix;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) {
    h = (h ^ static_cast<unsigned char>(bytes[i])) * kMix;
    h ^= h >> 29;
  }
  h ^= h >> 32;
  return static_cast<uint32_t>(h);
}

void AppendHex8(std::string& out, uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

std::string Hex8(uint32_t value) {
  std::string out;
  AppendHex8(out, value);
  return out;
}

}  // namespace ftn

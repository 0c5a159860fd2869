/*
 * Computes a table-driven CRC-32 and a 64-bit multiplying hash folded to 32 bits, and writes such
 * values as hex. RecordHash and RecordHashes share HashStart, HashStep and HashRest, so both give
 * the same value for the same text with seed 0. A change to any of these changes the hash of every
 * record, and values stored earlier no longer match.
 */
#include "ftn/checksum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace ftn {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // One step per bit, lowest bit first, which is why the polynomial is in its reversed form and
    // the shifts go right.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;

uint64_t HashStart(std::string_view bytes, uint64_t seed) {
  // The length is mixed in because a byte 5 alone and a byte 5 followed by seven zeros both make a
  // single step with the value 5, and would otherwise hash alike.
  return seed ^ (bytes.size() * kMix);
}

// The eight bytes at `i` as a little-endian number, on any machine.
uint64_t Word(std::string_view bytes, size_t i) {
  uint64_t v;
  std::memcpy(&v, bytes.data() + i, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

uint64_t HashStep(uint64_t h, uint64_t v) {
  // Multiplying carries differences only towards the high bits; the shift brings them back down
  // for the next step.
  h = (h ^ v) * kMix;
  return h ^ (h >> 29);
}

// The hash of `bytes` from `i` on, eight at a time, the last ones singly, then folded.
uint32_t HashRest(std::string_view bytes, size_t i, uint64_t h) {
  for (; i + 8 <= bytes.size(); i += 8) h = HashStep(h, Word(bytes, i));
  for (; i < bytes.size(); ++i) h = HashStep(h, static_cast<unsigned char>(bytes[i]));
  h ^= h >> 32;
  return static_cast<uint32_t>(h);
}

}  // namespace

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  // Inverted here and again on return, so an earlier result can be passed in to go on: Crc32(b,
  // Crc32(a)) equals the CRC of a followed by b.
  crc = ~crc;
  for (unsigned char b : bytes) crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t RecordHash(std::string_view bytes, uint64_t seed) {
  return HashRest(bytes, 0, HashStart(bytes, seed));
}

void RecordHashes(std::span<const std::string_view> texts, std::span<uint32_t> hashes) {
  // `hashes` must have room for as many entries as `texts`.
  size_t k = 0;
  for (; k + 4 <= texts.size(); k += 4) {
    const std::string_view* t = &texts[k];
    uint64_t h0 = HashStart(t[0], 0), h1 = HashStart(t[1], 0), h2 = HashStart(t[2], 0),
             h3 = HashStart(t[3], 0);
    const size_t shortest = std::min({t[0].size(), t[1].size(), t[2].size(), t[3].size()});
    // The whole words that all four texts have: a shortest text of 21 bytes gives 16. HashRest
    // then finishes each text from there.
    const size_t together = shortest - shortest % 8;
    for (size_t i = 0; i < together; i += 8) {
      h0 = HashStep(h0, Word(t[0], i));
      h1 = HashStep(h1, Word(t[1], i));
      h2 = HashStep(h2, Word(t[2], i));
      h3 = HashStep(h3, Word(t[3], i));
    }
    hashes[k] = HashRest(t[0], together, h0);
    hashes[k + 1] = HashRest(t[1], together, h1);
    hashes[k + 2] = HashRest(t[2], together, h2);
    hashes[k + 3] = HashRest(t[3], together, h3);
  }
  // The last one to three texts, which make no full group.
  for (; k < texts.size(); ++k) hashes[k] = RecordHash(texts[k]);
}

void AppendHex8(std::string& out, uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Highest digit first with leading zeros kept: 0x1F becomes "0000001f".
  for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

std::string Hex8(uint32_t value) {
  std::string out;
  AppendHex8(out, value);
  return out;
}

}  // namespace ftn

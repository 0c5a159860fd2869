#pragma once
// Checksums: CRC-32 (the zip polynomial) for dupe keys, and a faster 32-bit hash for the
// message ids and scan marks, which the scanner takes of every record it reads.
#include <cstdint>
#include <string>
#include <string_view>

namespace ftn {

uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);
// Eight bytes at a time; the same bytes always give the same value, on every machine.
uint32_t RecordHash(std::string_view bytes, uint64_t seed = 0);
// Eight lower-case hex digits.
std::string Hex8(uint32_t value);
void AppendHex8(std::string& out, uint32_t value);

}  // namespace ftn

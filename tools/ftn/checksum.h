#pragma once
// Checksums: CRC-32 (the zip polynomial) for dupe keys, and a faster 32-bit hash for the
// message ids and scan marks, which the scanner takes of every record it reads.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ftn {

uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);
// Eight bytes at a time; the same bytes always give the same value, on every machine.
uint32_t RecordHash(std::string_view bytes, uint64_t seed = 0);
// RecordHash of each text (seed 0) into `hashes`, four side by side: one hash's steps each
// wait for the one before, four together keep the processor busy.
void RecordHashes(std::span<const std::string_view> texts, std::span<uint32_t> hashes);
// Eight lower-case hex digits.
std::string Hex8(uint32_t value);
void AppendHex8(std::string& out, uint32_t value);

}  // namespace ftn

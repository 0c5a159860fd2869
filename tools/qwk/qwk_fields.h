#pragma once
// The small pieces of the offline-mail packet formats: fixed-width fields, the message
// text's line separator, and the old Microsoft binary float of the index files.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvan::qwk {

inline constexpr size_t kBlockSize = 128;
// The byte that stands for a line end in a packet's message text (CP437 pi).
inline constexpr char kLineSeparator = static_cast<char>(0xE3);

// `text` cut to `width` bytes or padded with blanks to it.
std::string Field(std::string_view text, size_t width);
// A field as read back: the trailing blanks and NUL bytes removed.
std::string TrimField(std::string_view field);

// The board's colour codes (| and a digit 1-7) removed, so a reader shows plain text.
std::string WithoutColourCodes(std::string_view text);

// A stored text (CR LF lines, NUL bytes for untouched positions) as a packet's text:
// colour codes removed, NUL as blank, line ends as kLineSeparator.
std::string PacketText(std::string_view stored);
// A reply's text as the board stores it: kLineSeparator (and CR LF, LF) as CR LF, without
// trailing blank padding, without the trailing line end.
std::string StoredText(std::string_view packet);

// The block number as the four bytes of a Microsoft binary format single.
std::array<uint8_t, 4> MsbinFromInt(uint32_t value);
// The value of those four bytes, for the tests and readers.
double MsbinToDouble(const std::array<uint8_t, 4>& bytes);

// "mm-dd-yyyy" as the packet header's "mm-dd-yy"; "hh:mm:ss" as "hh:mm".
std::string ShortDate(std::string_view date);
std::string ShortTime(std::string_view time);

// A 64-bit FNV-1a hash, as sixteen hex digits: the fingerprints of the state file.
std::string Fingerprint(std::string_view bytes);

}  // namespace tolvan::qwk

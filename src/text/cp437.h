#pragma once
// Code page 437 and Unicode: what the local terminal shows for each byte, and which byte a
// character typed on a Unicode keyboard stands for.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvan {

// The character a PC screen shows for `ch`, control-range glyphs included (0 is a blank).
char32_t Cp437ToUnicode(uint8_t ch);

// The printable CP437 byte (0x20-0x7E, 0x80-0xFF) that shows `u`, or -1 when there is none.
// The control-range glyphs are left out: a typed symbol must never become a control key.
int UnicodeToCp437(char32_t u);

// CP437 text as UTF-8, for a terminal outside the console; CR and LF stay line ends.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace tolvan

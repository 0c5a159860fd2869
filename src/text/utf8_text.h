#pragma once
// CP437 text for terminals that decode UTF-8: each CP437 byte out becomes the character a PC
// screen shows for it, and UTF-8 typed in becomes the CP437 byte that shows the same
// character. Control bytes (0x00-0x1F, 0x7F) stay controls both ways, so ANSI sequences and
// the line's control keys pass unchanged.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvan {

// Appends the UTF-8 form of `u`, which is below U+10000 (as every CP437 character is).
void AppendUtf8(std::string& out, char32_t u);

// Appends `cp437` to `out` as UTF-8.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437);
std::string Cp437AsUtf8(std::string_view cp437);

// Decodes a stream of UTF-8 bytes that may arrive in pieces. A character with no CP437 byte
// becomes '?'; bytes that are not valid UTF-8 (stray continuation bytes, overlong forms,
// surrogates, a sequence cut short) are dropped.
class Utf8Decoder {
 public:
  // Takes one byte; returns the CP437 byte it completes, or -1 when it completes none.
  int Feed(uint8_t byte);
  void Reset() { need_ = 0; }

 private:
  char32_t code_ = 0;
  char32_t min_ = 0;  // the smallest code point the sequence may stand for
  int need_ = 0;      // continuation bytes still expected
};

std::string Utf8ToCp437(std::string_view utf8);

}  // namespace tolvan

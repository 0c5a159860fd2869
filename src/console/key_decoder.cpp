/*
 * Maps one keyboard event to key text by two routes. DecodeKey takes what curses already
 * recognised, either a KEY_ code or a character. DecodeEscapeSequence takes raw bytes that curses
 * left undecoded, which the reader gathers until EscapeSequenceComplete says stop. Both routes
 * yield the same constants, and an empty string means there is no key to deliver.
 */
#include "console/key_decoder.h"

#include <curses.h>

#include <array>

#include "console/console.h"
#include "text/cp437.h"

namespace tolvan {

namespace {

// The sysop key characters by function key number; F7 carries no binding.
std::string FunctionKey(int n) {
  // Indexed by n itself, so slot 0 is filler and a zero entry means no binding.
  static constexpr std::array<char, 11> kByNumber = {
      0,         keys::kF1, keys::kF2, keys::kF3, keys::kF4,  keys::kF5,
      keys::kF6, 0,         keys::kF8, keys::kF9, keys::kF10,
  };
  if (n < 1 || n > 10 || kByNumber[n] == 0) return "";
  return std::string(1, kByNumber[n]);
}

std::string KeyCode(uint32_t code) {
  for (int n = 1; n <= 10; ++n) {
    if (code == static_cast<uint32_t>(KEY_F(n))) return FunctionKey(n);
  }
  switch (code) {
    case KEY_UP:
      return keys::kUp;
    case KEY_DOWN:
      return keys::kDown;
    case KEY_LEFT:
      return keys::kLeft;
    case KEY_RIGHT:
      return keys::kRight;
    case KEY_PPAGE:
      return keys::kPageUp;
    case KEY_NPAGE:
      return keys::kPageDown;
    case KEY_HOME:
      return keys::kHome;
    case KEY_END:
      return keys::kEnd;
    case KEY_ENTER:
      return std::string(1, keys::kEnter);
    case KEY_BACKSPACE:
      return std::string(1, keys::kBackspace);
    default:
      return "";
  }
}

// The key a sequence's final letter names, whatever modifier parameters came before it.
std::string LetterKey(char final) {
  switch (final) {
    case 'A':
      return keys::kUp;
    case 'B':
      return keys::kDown;
    case 'C':
      return keys::kRight;
    case 'D':
      return keys::kLeft;
    case 'H':
      return keys::kHome;
    case 'F':
      return keys::kEnd;
    default:
      return "";
  }
}

// ESC [ n ~ : 1 and 7 are Home, 4 and 8 End (VT220, rxvt); 5 and 6 the page keys.
std::string TildeKey(std::string_view params) {
  // Modifiers follow the semicolon: "1;5" gives "1", so Home. With no semicolon, find returns npos
  // and the whole text is taken.
  std::string_view first = params.substr(0, params.find(';'));
  if (first == "1" || first == "7") return keys::kHome;
  if (first == "4" || first == "8") return keys::kEnd;
  if (first == "5") return keys::kPageUp;
  if (first == "6") return keys::kPageDown;
  return "";
}

}  // namespace

bool EscapeSequenceComplete(std::string_view s) {
  if (s.empty()) return false;
  if (s[0] != '[' && s[0] != 'O') return true;  // an Alt chord: nothing more belongs to it
  // '[' is 0x5B, inside the final-byte range tested below, so a lone introducer has to be refused
  // here.
  if (s.size() < 2) return false;
  if (s[0] == 'O') return true;
  const unsigned char last = static_cast<unsigned char>(s.back());
  // Digits and ';' lie below 0x40, so "[1;5" is still incomplete while "[1;5C" is whole.
  return last >= 0x40 && last <= 0x7E;
}

std::string DecodeEscapeSequence(std::string_view s) {
  if (!EscapeSequenceComplete(s)) return "";
  if (s[0] == 'O') return s.size() == 2 ? LetterKey(s[1]) : "";
  if (s[0] != '[') return "";
  const char final = s.back();
  // Drops the introducer and the final byte: "[5~" leaves "5", and "[A" leaves nothing.
  const std::string_view params = s.substr(1, s.size() - 2);
  if (final == '~') return TildeKey(params);
  return LetterKey(final);
}

std::string DecodeKey(bool isKeyCode, uint32_t code, bool unicode) {
  if (isKeyCode) return KeyCode(code);
  if (code == '\n' || code == '\r') return std::string(1, keys::kEnter);
  if (code == 127 || code == 8) return std::string(1, keys::kBackspace);
  // Control characters pass unchanged, so Ctrl-C arrives as character 3.
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  if (!unicode) return code <= 0xFF ? std::string(1, static_cast<char>(code)) : "";
  int ch = UnicodeToCp437(static_cast<char32_t>(code));
  return ch < 0 ? "" : std::string(1, static_cast<char>(ch));
}

}  // namespace tolvan

/*
 * Maps one keyboard event to the system's key text. Curses key codes go through a table of
 * function keys and a switch; plain characters are sorted by value, and those beyond ASCII are
 * converted to CP437 on a Unicode terminal. An empty result means the key is to be ignored.
 */
#include "platform/key_decoder.h"

#include <curses.h>

#include <array>

#include "platform/console.h"
#include "platform/cp437.h"

namespace tolvan {

namespace {

// The sysop key characters by function key number; F7 carries no binding.
std::string FunctionKey(int n) {
  static constexpr std::array<char, 11> kByNumber = {
      0,         keys::kF1, keys::kF2, keys::kF3, keys::kF4,  keys::kF5,
      keys::kF6, 0,         keys::kF8, keys::kF9, keys::kF10,
  };
  // Without the test for 0, F7 would give a text of one NUL character instead of an empty one.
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

}  // namespace

std::string DecodeKey(bool isKeyCode, uint32_t code, bool unicode) {
  if (isKeyCode) return KeyCode(code);
  if (code == '\n' || code == '\r') return std::string(1, keys::kEnter);
  // Terminals differ in which of the two codes their Backspace key sends.
  if (code == 127 || code == 8) return std::string(1, keys::kBackspace);
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  // The terminal's own bytes pass unchanged: 0x84 stays 0x84, while a value above 0xFF fits no
  // byte and is dropped.
  if (!unicode) return code <= 0xFF ? std::string(1, static_cast<char>(code)) : "";
  int ch = UnicodeToCp437(static_cast<char32_t>(code));
  // A negative result means that CP437 has no such character.
  return ch < 0 ? "" : std::string(1, static_cast<char>(ch));
}

}  // namespace tolvan

#pragma once
// Turns what the terminal keyboard delivered into the system's key text: function keys become
// the sysop key characters, arrows NUL + scan letter, Enter 13, Backspace 8, and typed
// characters their CP437 bytes.
#include <cstdint>
#include <string>

namespace tolvan {

// `isKeyCode`: `code` is a curses KEY_ value rather than a character. `unicode`: characters
// are Unicode code points (a UTF-8 terminal); otherwise they are the terminal's own bytes.
// Returns "" for keys the system has no use for.
std::string DecodeKey(bool isKeyCode, uint32_t code, bool unicode);

}  // namespace tolvan

#pragma once
// Turns what the terminal keyboard delivered into the system's key text: function keys become
// the sysop key characters, arrows NUL + scan letter, Enter 13, Backspace 8, and typed
// characters their CP437 bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvan {

// `isKeyCode`: `code` is a curses KEY_ value rather than a character. `unicode`: characters
// are Unicode code points (a UTF-8 terminal); otherwise they are the terminal's own bytes.
// Returns "" for keys the system has no use for.
std::string DecodeKey(bool isKeyCode, uint32_t code, bool unicode);

// The bytes of an escape sequence after its ESC ("[1~", "OH"), as terminals send the keys
// their terminfo entry does not list. Home and End in the forms of the common terminals and
// the arrows become their key text; every other sequence is "" (dropped, never Escape).
std::string DecodeEscapeSequence(std::string_view afterEscape);

// Whether `afterEscape` is a whole sequence: an introducer ('[' or 'O') and its final byte.
bool EscapeSequenceComplete(std::string_view afterEscape);

}  // namespace tolvan

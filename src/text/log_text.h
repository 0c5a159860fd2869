#pragma once
// Text bound for a log file or a sysop's terminal: control bytes are written visibly, so
// that outside input (typed names, received file names, addresses) can neither split a
// line nor send the terminal a sequence.
#include <string>
#include <string_view>

namespace tolvan {

// Bytes 0-31 become '^' and the matching letter ("^[" for ESC, "^M" for CR), 127 "^?".
// Everything else, CP437 graphics included, is kept.
std::string VisibleControls(std::string_view text);

}  // namespace tolvan

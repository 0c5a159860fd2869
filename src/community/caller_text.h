#pragma once
// Text one caller leaves for the others (the auto-message, a BBS list entry).
#include <string>
#include <string_view>

namespace tolvan {

// Keeps the colour codes |1 to |7 and the printable characters (CP437 graphics included);
// drops control bytes (ESC, form feed, the TVX codes) and every other '|' code, so that what
// one caller wrote can colour a line but never clear, move or rewrite another caller's
// screen, nor show the reader's own details back in someone else's words.
std::string CleanCallerText(std::string_view text);

}  // namespace tolvan

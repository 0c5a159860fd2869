#pragma once
// Text one caller writes for the others, from whichever door it comes (a typed message,
// title, addressee or file description, an offline-mail reply, a network message, the
// auto-message, a BBS list entry): it may colour a line, never clear, move or rewrite
// another caller's screen, nor show the reader's own details back in someone else's words.
// The sysop's own screens and texts never pass through here.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan {

// What a '|' that starts no colour code is kept as: the CP437 vertical line, which looks
// alike and which the output engine takes as no code, so "|P" shows as typed.
inline constexpr char kCodeBarStandIn = static_cast<char>(0xB3);
// The widest line a reader's screen shows whole; longer ones are wrapped.
inline constexpr size_t kCallerLineWidth = 79;

// One line: printable characters (CP437 graphics included) and the colour codes |1 to |7
// are kept; control bytes (ESC, BEL, CR, LF, form feed, the TVX codes) are dropped; any
// other '|' becomes the stand-in.
std::string CleanCallerText(std::string_view text);

// The first `max` bytes of a cleaned line, never ending in half a colour code: a lone '|' at
// the end would take whatever the screen prints after it as its code.
std::string CutCleanText(std::string_view clean, size_t max);

// A text of lines: every line as CleanCallerText, NUL shown as a blank, and CR, LF or CR LF
// ending a line written CR LF.
std::string CleanCallerLines(std::string_view text);

// CleanCallerLines for a text written away from the board's editors (an offline reader, a
// network peer), whose lines may be of any length: a line wider than kCallerLineWidth
// columns (colour codes take none) is wrapped after its last blank before the edge, or cut
// there when it has none, so that the reader's screen pages it as it pages typed text.
std::string CleanForeignLines(std::string_view text);

}  // namespace tolvan

#pragma once
// The date field of a packed message. Written as "25 Dec 26  18:05:09" (two blanks before
// the time); read in that form and in the older "Fri 25 Dec 26 18:05" form.
#include <optional>
#include <string>
#include <string_view>

namespace ftn {

struct BoardDateTime {
  std::string date;  // mm-dd-yyyy
  std::string time;  // hh:mm:ss
};

// From the board's "mm-dd-yyyy" and "hh:mm:ss".
std::string FormatFtnDate(std::string_view date, std::string_view time);
// The same into `out`, whose room is kept from message to message.
void FormatFtnDate(std::string_view date, std::string_view time, std::string& out);
// Nothing when the text is in neither form. Two-digit years below 80 are 20yy, the others
// 19yy; three digits (a year counted from 1900) are taken as such.
std::optional<BoardDateTime> ParseFtnDate(std::string_view text);

}  // namespace ftn

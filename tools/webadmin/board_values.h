#pragma once
// The values the board's lists hold, checked as the sysop types them on a page: each
// throws admin::AdminError with the message for the page.
#include <string>

namespace webadmin {

// A whole number from `lowest` to `highest`, digits only.
int WholeNumber(const std::string& typed, const std::string& what, int lowest, int highest);
// A name callers see: CP437, one line, not empty, at most `longest` characters.
std::string ListName(const std::string& typed, const std::string& what, size_t longest);
// The stem of a base's or an area's files: 1 to 8 letters, digits, '-' or '_'.
std::string FileStem(const std::string& typed);
// "Yes" or "No".
std::string YesOrNo(const std::string& typed, const std::string& what);

}  // namespace webadmin

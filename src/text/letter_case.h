#pragma once
// A text in upper or lower case, byte by byte as std::toupper and std::tolower see them.
#include <string>
#include <string_view>

namespace tolvan {

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
// Each word's first letter in capitals and its others small, as names are stored.
std::string ProperCase(std::string_view text);

}  // namespace tolvan

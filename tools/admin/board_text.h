#pragma once
// The board's CP437 texts on the sysop's UTF-8 terminal, and back.
#include <string>
#include <string_view>

namespace admin {

// A stored name as the sysop reads it: its '|' colour and substitution codes left out,
// in UTF-8.
std::string Shown(std::string_view cp437);
// A column of `width` characters on the terminal, however many bytes its UTF-8 takes (at
// least one blank after it).
std::string Column(const std::string& utf8, size_t width);
// A text from the command line in CP437; `what` names it in the message when a character
// has no CP437 form or is a control character.
std::string Typed(const std::string& utf8, const std::string& what);

}  // namespace admin

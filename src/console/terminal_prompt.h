#pragma once
// Questions asked on the terminal that started a command (not a caller's line); passwords
// are read with ReadHiddenLine (console/hidden_line.h).
#include <optional>
#include <string>

namespace tolvan {

// True when standard input and output are a terminal, so a question can be answered.
bool CanAsk();

// Shows `prompt` and reads one line from standard input. Nothing at the end of input.
std::optional<std::string> AskLine(const std::string& prompt);

}  // namespace tolvan

#pragma once
// A line typed at the terminal without echo, for passwords.
#include <optional>
#include <string>

namespace tolvan {

// Shows `prompt` on standard error and reads one line from standard input with the echo off
// (restored afterwards, also on Ctrl-C). Nothing when standard input is no terminal or it
// ended before a line.
std::optional<std::string> ReadHiddenLine(const std::string& prompt);

}  // namespace tolvan

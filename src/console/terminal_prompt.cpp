/*
 * Asks on standard output and reads the answer through std::cin.
 */
#include "console/terminal_prompt.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace tolvan {

bool CanAsk() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::optional<std::string> AskLine(const std::string& prompt) {
  std::fputs(prompt.c_str(), stdout);
  // A prompt without a newline could otherwise stay buffered while the read blocks.
  std::fflush(stdout);
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace tolvan

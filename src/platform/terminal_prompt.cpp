/*
 * Asks for a line on the terminal, with echo switched off for hidden input. End of input gives no
 * value, which differs from an empty line.
 */
#include "platform/terminal_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace tolvan {

bool CanAsk() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::optional<std::string> AskLine(const std::string& prompt, bool hidden) {
  std::fputs(prompt.c_str(), stdout);
  std::fflush(stdout);
  termios saved{};
  const bool quiet = hidden && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH also discards input typed before the switch.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  }
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  if (quiet) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The Enter that ended the hidden input was not echoed, so the line break is written here.
    std::fputs("\n", stdout);
  }
  if (!read) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace tolvan

/*
 * Reads a line byte by byte with the echo off. The saved modes are shared with a signal handler,
 * so an interrupted read puts them back too.
 */
#include "console/hidden_line.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace tolvan {

namespace {

termios savedModes;

// Ctrl-C while the echo is off must not leave the sysop's terminal silent.
void RestoreAndLeave(int signal) {
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

std::optional<std::string> ReadHiddenLine(const std::string& prompt) {
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &savedModes) != 0) return std::nullopt;
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);
  termios quiet = savedModes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // ECHONL still echoes the final newline, so later output starts on a fresh row.
  quiet.c_lflag |= ECHONL;
  // Installed before the echo goes off and removed after it is back, so no quiet moment is left
  // uncovered.
  auto oldInt = std::signal(SIGINT, RestoreAndLeave);
  auto oldTerm = std::signal(SIGTERM, RestoreAndLeave);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::string line;
  bool ended = false;
  for (;;) {
    char c;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n <= 0 || c == '\n') {
      ended = n <= 0;
      break;
    }
    if (c != '\r') line += c;
  }
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
  if (ended && line.empty()) return std::nullopt;
  return line;
}

}  // namespace tolvan

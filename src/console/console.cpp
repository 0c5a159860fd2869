/*
 * Chooses between the curses and headless consoles, and falls back to headless when curses cannot
 * start.
 */
#include "console/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/curses_console.h"
#include "console/headless_console.h"

namespace tolvan {

std::unique_ptr<Console> MakeConsole(bool headless) {
  if (!headless && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    if (auto console = MakeCursesConsole()) return console;
    // getenv gives null when TERM is unset, which %s must not receive.
    const char* term = std::getenv("TERM");
    std::fprintf(stderr,
                 "tolvan: cannot use the terminal (TERM=%s); running without the local screen\n",
                 term ? term : "");
  }
  return MakeHeadlessConsole();
}

}  // namespace tolvan

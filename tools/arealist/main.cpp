// arealist: writes arealist.txt, the catalogue of every file area up to the level in
// arealist.cnf. Run it in the board's home directory.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "arealist/catalogue.h"
#include "config/settings.h"
#include "os/private_files.h"

namespace {

constexpr int kBannerWaitMs = 4000;
constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

constexpr const char* kUsage =
    "usage: arealist\n"
    "  Run in the board's home directory. Reads arealist.cnf (two heading lines and the\n"
    "  highest area level to include), tolvan.cnf, areas.dat and the areas' lists, and\n"
    "  writes arealist.txt.\n";

void ClearScreen(bool terminal) {
  if (terminal) std::fputs("\x1b[2J\x1b[H", stdout);
}

void Centred(bool terminal, int row, const std::string& text) {
  // Terminal columns count from 1: a 20-character text starts at (80 - 20) / 2 + 1 = 31. Text of
  // 80 characters or more starts at column 1, and the test also keeps the unsigned subtraction
  // from wrapping.
  int column = text.size() < kScreenCols ? static_cast<int>(kScreenCols - text.size()) / 2 + 1 : 1;
  if (terminal)
    std::printf("\x1b[%d;%dH%s", row, column, text.c_str());
  else
    std::printf("%s\n", text.c_str());
}

// Up to four seconds, or until a key, when someone is watching.
void WaitForKey() {
  // Without a terminal on standard input, as in a scripted run, there is no pause.
  if (!isatty(STDIN_FILENO)) return;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  poll(&p, 1, kBannerWaitMs);
}

}  // namespace

int main(int argc, char** argv) {
  tolvan::KeepNewFilesPrivate();
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("arealist 1.3");
    return 0;
  }
  // Any other argument ends the run with status 2 before the catalogue is touched.
  if (argc > 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const bool terminal = isatty(STDOUT_FILENO);
  ClearScreen(terminal);
  std::fputs("Working", stdout);
  // The text has no newline, so it could sit in the buffer until long after the work began.
  std::fflush(stdout);
  int total = 0;
  try {
    // Warnings start with a newline because the row of progress dots is still open on the screen.
    total = arealist::WriteCatalogue(
        ".", [](const std::string& m) { std::fprintf(stderr, "\narealist: %s\n", m.c_str()); },
        [] {
          std::fputc('.', stdout);
          std::fflush(stdout);
        });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "\narealist: %s; arealist.txt was not written\n", e.what());
    return 1;
  }
  std::fputc('\n', stdout);
  tolvan::Identity identity = tolvan::LoadSystemSettings(".").identity;
  ClearScreen(terminal);
  // The two lines go on rows 11 and 12 of 25.
  Centred(terminal, kScreenRows / 2 - 1, identity.bbsName);
  Centred(terminal, kScreenRows / 2, identity.bbsPhone);
  // The count goes on the bottom row, clear of the centred lines.
  if (terminal) std::printf("\x1b[%d;1H", kScreenRows);
  std::printf("arealist.txt: %d files\n", total);
  // Shows the count before the wait, not after it.
  std::fflush(stdout);
  WaitForKey();
  return 0;
}

// How fast a program's output reaches the caller when the node relays it (telnet lines: doors,
// transfers), against the same program writing the caller's socket itself (as on a serial
// device), in one run; and what showing it on the sysop's screen as well costs.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "harness/socket_line.h"
#include "harness/test_node.h"
#include "lines/programs.h"
#include "text/ansi_interpreter.h"
#include "text/screen_model.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// 8,388,608 bytes. The text written for the program and the count the caller's side waits for both
// come from this constant, so they must stay equal for a run to end.
constexpr size_t kBytes = 8 << 20;
constexpr int kRuns = 3;
constexpr double kTargetRatio = 0.5;

// Printable CP437 lines, as a door's screens would be.
std::string Text() {
  std::mt19937 random(437);
  // The range leaves out control bytes, ESC among them, and 0xFF, which telnet reserves as its
  // command byte.
  std::uniform_int_distribution<int> pick(0x20, 0xFE);
  std::string text;
  text.reserve(kBytes);
  while (text.size() < kBytes) {
    for (int column = 0; column < 78; ++column) text += static_cast<char>(pick(random));
    text += "\r\n";
  }
  // Each line adds 80 bytes, so the loop overshoots to 104,858 lines, 8,388,640 bytes. The cut
  // drops 32 of them and the last line ends after 48 characters with no line break.
  text.resize(kBytes);
  return text;
}

// Reads everything the program sends on `fd` until `count` bytes came.
void Drain(int fd, size_t count) {
  char buf[65536];
  size_t got = 0;
  while (got < count) {
    pollfd p{fd, POLLIN, 0};
    // The 10 s limit starts afresh with every read, so it bounds a silence and not the whole
    // transfer.
    if (poll(&p, 1, 10000) <= 0) throw std::runtime_error("the program's output stopped");
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) throw std::runtime_error("the line closed early");
    got += static_cast<size_t>(n);
  }
}

enum class Path { Direct, Relayed, RelayedAndShown };

double OneRun(tolvan::ProgramContext ctx, Path path) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    throw std::runtime_error("no socket pair");
  tolvan::test::SocketLine line(fds[0], path == Path::Direct);
  tolvan::ScreenModel screen;
  tolvan::AnsiInterpreter ansi(screen);
  // `ctx` is this run's own copy, so the mirror, which refers to the local `ansi`, does not carry
  // over into the next run.
  if (path == Path::RelayedAndShown) ctx.mirror = [&ansi](std::string_view b) { ansi.Feed(b); };
  auto start = SteadyClock::now();
  // The reader runs beside the program because a socket pair buffers far less than 8 MB: with
  // nobody reading, the writer would block.
  std::thread caller([&] { Drain(fds[1], kBytes); });
  tolvan::ProgramResult result = tolvan::RunOnLine(ctx, {"emit"}, line);
  caller.join();
  // Taken after the join, so the time covers the program's start and runs until the caller holds
  // the last byte.
  double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  close(fds[0]);
  close(fds[1]);
  if (result.status != 0) throw std::runtime_error("the program failed");
  return seconds;
}

double MegabytesPerSecond(double seconds) {
  return static_cast<double>(kBytes) / 1e6 / seconds;
}

}  // namespace

int main() {
  try {
    tolvan::test::TempDir home;
    home.Write("text.bin", Text());
    // `exec` puts cat in the shell's place. The relative name text.bin resolves only when the
    // program starts in the home directory.
    std::string emit = home.Write("bin/emit", "#!/bin/sh\nexec cat text.bin\n");
    chmod(emit.c_str(), 0755);
    tolvan::ProgramContext ctx;
    ctx.homeDir = home.path();
    double direct = 1e9, relayed = 1e9, shown = 1e9;
    // The three paths take turns within each round, so a slow spell of the machine is less likely
    // to fall on just one of them.
    for (int run = 0; run < kRuns; ++run) {
      direct = std::min(direct, OneRun(ctx, Path::Direct));
      relayed = std::min(relayed, OneRun(ctx, Path::Relayed));
      shown = std::min(shown, OneRun(ctx, Path::RelayedAndShown));
    }
    // Times divided this way round give relayed speed over direct speed: 0.010 s direct and 0.016
    // s relayed make 0.63, which meets the target.
    double ratio = direct / relayed;
    std::printf(
        "program output of 8 MB to the caller, best of %d: relayed by the node %.1f MB/s; "
        "the program on the socket itself %.1f MB/s; ratio %.2f (target >= %.2f) %s\n",
        kRuns, MegabytesPerSecond(relayed), MegabytesPerSecond(direct), ratio, kTargetRatio,
        ratio >= kTargetRatio ? "met" : "MISSED");
    std::printf(
        "  relayed and drawn on the sysop's screen model as well (doors): %.1f MB/s; "
        "shown / relayed ratio %.2f\n",
        MegabytesPerSecond(shown), relayed / shown);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "program_relay_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

// How fast the node sends a large screen file to a caller whose terminal decodes UTF-8 (every
// CP437 byte above 0x7F becomes two or three bytes) against the same screen to a CP437
// caller, on one node in one run, read by the same lean reader.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "bare_send.h"
#include "cp437_text.h"
#include "harness/test_board.h"
#include "loopback.h"
#include "marker_reader.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using tolvan::bench::MarkerReader;

constexpr size_t kTextBytes = 1 << 20;
constexpr int kRuns = 3;
constexpr int kStepTimeoutMs = 10000;
constexpr int kBulkTimeoutMs = 60000;
constexpr double kTargetRatio = 0.7;
constexpr std::string_view kStart = "<<bulk-start>>";
constexpr std::string_view kEnd = "<<bulk-end>>";

// One call to the welcome screen, which is the text; the probe character moves the cursor
// one column on a UTF-8 terminal and two on a CP437 one. Returns once the node waits for the
// next call, which would otherwise be told every line is busy.
double OneCall(tolvan::test::TestBoard& board, bool utf8) {
  double seconds = 0;
  int ready = 0;
  {
    // Requests are answered only until the bulk starts, so the timed part reads alone.
    MarkerReader reader(tolvan::bench::ConnectLoopback(board.Port()), tolvan::Framing::Telnet,
                        {"\x1b[1;1R", utf8 ? "\x1b[1;2R" : "\x1b[1;3R", "\x1b[5;21R"});
    reader.WaitFor("...[Hit Enter]...", kStepTimeoutMs);
    ready = board.ReadyCount("1");
    reader.Send(std::string_view("\r\0", 2));
    reader.WaitFor(kStart, kStepTimeoutMs);
    auto start = SteadyClock::now();
    reader.WaitFor(kEnd, kBulkTimeoutMs);
    seconds = tolvan::bench::SecondsSince(start);
  }
  board.WaitReady("1", ready, kStepTimeoutMs);
  return seconds;
}

double MegacharactersPerSecond(double seconds) {
  return static_cast<double>(kTextBytes) / 1e6 / seconds;
}

}  // namespace

int main() {
  try {
    tolvan::test::TestBoard board;
    board.Write(
        "TEXT/WELCOME.ANS",
        std::string(kStart) + tolvan::bench::Cp437Lines(kTextBytes, 437) + std::string(kEnd));
    board.StartNode();
    double cp437 = 1e9;
    double utf8 = 1e9;
    // The two alternate, so a busy moment of the machine falls on both.
    for (int run = 0; run < kRuns; ++run) {
      cp437 = std::min(cp437, OneCall(board, false));
      utf8 = std::min(utf8, OneCall(board, true));
    }
    double ratio = cp437 / utf8;
    std::printf(
        "bulk output of 1 M CP437 characters, best of %d: to a UTF-8 caller %.1f M chars/s; to a "
        "CP437 caller %.1f M chars/s; ratio %.2f (target >= %.1f) %s\n",
        kRuns, MegacharactersPerSecond(utf8), MegacharactersPerSecond(cp437), ratio, kTargetRatio,
        ratio >= kTargetRatio ? "met" : "MISSED");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "utf8_output_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

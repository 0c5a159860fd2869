// How fast the node sends a large screen file to a telnet caller, against the same bytes sent
// over a bare loopback connection, read in both cases by the same lean reader in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bare_send.h"
#include "cp437_text.h"
#include "harness/test_board.h"
#include "lines/telnet_codec.h"
#include "loopback.h"
#include "marker_reader.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using tolvan::Framing;
using tolvan::bench::MarkerReader;

constexpr size_t kTextBytes = 1 << 20;
constexpr int kRuns = 3;
constexpr int kStepTimeoutMs = 10000;
constexpr int kBulkTimeoutMs = 60000;
constexpr double kTargetRatio = 0.5;
constexpr std::string_view kStart = "<<bulk-start>>";
constexpr std::string_view kEnd = "<<bulk-end>>";

// One call: through the banner and the terminal detection to the welcome screen, which is
// the text; timed from its first marker to its last.
double ThroughNode(int port) {
  MarkerReader reader(tolvan::bench::ConnectLoopback(port), Framing::Telnet);
  reader.WaitFor("...[Hit Enter]...", kStepTimeoutMs);
  reader.Send(std::string_view("\r\0", 2));
  reader.WaitFor("\x1b[6n", kStepTimeoutMs);
  reader.Send("\x1b[1;1R");  // an ANSI terminal's cursor report
  reader.WaitFor(kStart, kStepTimeoutMs);
  auto start = SteadyClock::now();
  reader.WaitFor(kEnd, kBulkTimeoutMs);
  return tolvan::bench::SecondsSince(start);
}

// The same bytes over a bare connection: in one write, or in the 300-byte pieces a screen
// display sends, each preceded by the look for a waiting key that the display makes.
constexpr size_t kDisplayChunk = 300;

double ThroughBareSocket(const std::string& screen, bool inPieces) {
  return tolvan::bench::TimeBareSend(screen, inPieces ? kDisplayChunk : 0, kStart, kEnd,
                                     kStepTimeoutMs, kBulkTimeoutMs);
}

double MegabytesPerSecond(double seconds) {
  return static_cast<double>(kTextBytes) / 1e6 / seconds;
}

}  // namespace

int main() {
  try {
    const std::string screen =
        std::string(kStart) + tolvan::bench::Cp437Lines(kTextBytes, 437) + std::string(kEnd);
    tolvan::test::TestBoard board;
    // The call's steps answer the terminal detection's cursor request, not a charset probe.
    board.SetSetting("callerCharset", "cp437");
    board.Write("TEXT/WELCOME.ANS", screen);
    board.StartNode();
    double node = 1e9;
    double bare = 1e9;
    double pieces = 1e9;
    for (int run = 0; run < kRuns; ++run) {
      node = std::min(node, ThroughNode(board.Port()));
      bare = std::min(bare, ThroughBareSocket(screen, false));
      pieces = std::min(pieces, ThroughBareSocket(screen, true));
    }
    // The target is the display's own way of sending: its pieces, each after a key look.
    double ratio = pieces / node;
    std::printf(
        "bulk output of 1 MB of CP437 text, best of %d: node to a telnet caller %.1f MB/s; "
        "raw loopback send in the display's 300-byte pieces, each after a look for a key, "
        "%.1f MB/s; node / pieces ratio %.2f (target >= %.1f) %s\n",
        kRuns, MegabytesPerSecond(node), MegabytesPerSecond(pieces), ratio, kTargetRatio,
        ratio >= kTargetRatio ? "met" : "MISSED");
    std::printf("  the same raw send in one write: %.1f MB/s; node / one write ratio %.2f\n",
                MegabytesPerSecond(bare), bare / node);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bulk_output_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

// How fast a bulletin reaches a telnet caller. A bulletin is read byte by byte so that a key
// stops it at once; the node still sends it a line at a time. Measured against the same bytes
// over a bare loopback connection in one write, and sent a byte per write after a look for a
// key (what a byte-by-byte send would cost), in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bare_send.h"
#include "bench_users.h"
#include "config/settings.h"
#include "cp437_text.h"
#include "data/password.h"
#include "harness/test_board.h"
#include "loopback.h"
#include "marker_reader.h"
#include "os/files.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using tolvan::Framing;
using tolvan::bench::MarkerReader;

constexpr size_t kTextBytes = 256 * 1024;
constexpr int kRuns = 3;
constexpr int kStepTimeoutMs = 10000;
constexpr int kBulkTimeoutMs = 120000;
constexpr std::string_view kStart = "<<bulletin-start>>";
constexpr std::string_view kEnd = "<<bulletin-end>>";
constexpr std::string_view kEnter("\r\0", 2);

// 78-column lines of CP437 text and graphics with CR LF ends, as a long bulletin has.
std::string BulletinText() {
  return std::string(kStart) + tolvan::bench::Cp437Lines(kTextBytes, 9) + std::string(kEnd);
}

// A caller who can log on as user 1 with the password SECRET.
void AddCaller(tolvan::test::TestBoard& board) {
  tolvan::SystemSettings cheap;
  cheap.passwordOpsLimit = 1;
  cheap.passwordMemLimitKb = 8;
  board.Write("user/user.lst", "Bench Caller\r\n 1 \r\n");
  board.Write(
      "user/1.dat",
      tolvan::CrLfLines({"Bench Caller", "Bench Caller", "[555]123/4567", "80", "Linux",
                         "1 Main St", "Oslo, Norway", "0150", "Tester", "01-02-1970", "A Friend",
                         "Note", tolvan::HashPassword(cheap, "SECRET"), "50", "Yes"}));
  board.Write("data/status.dat",
              tolvan::CrLfLines({"Bench Caller/12:00:00", " 0", " 0", " 1", "12-21-2026"}));
}

void Step(MarkerReader& reader, std::string_view prompt, std::string_view answer) {
  tolvan::bench::AnswerPrompt(reader, prompt, answer, kStepTimeoutMs);
}

// One call: log on, open bulletin 1 and time it from its first marker to its last.
double ThroughNode(int port) {
  MarkerReader reader(tolvan::bench::ConnectLoopback(port), Framing::Telnet);
  tolvan::bench::LogOnAsBenchCaller(reader, 1, kStepTimeoutMs);
  Step(reader, "Mins Left", "p");
  Step(reader, "Selection (A/D/Q/?/#)", "1" + std::string(kEnter));
  Step(reader, "Any Key To Begin...", "x");
  reader.WaitFor(kStart, kStepTimeoutMs);
  const auto start = SteadyClock::now();
  reader.WaitFor(kEnd, kBulkTimeoutMs);
  const double seconds = tolvan::bench::SecondsSince(start);
  Step(reader, "Press Any Key To Continue...", "x");
  Step(reader, "Selection (A/D/Q/?/#)", "q");
  Step(reader, "Mins Left", "g");
  Step(reader, "Are You Sure?", "y");
  return seconds;
}

// Bytewise: a write per byte, each after a look for a key.
double ThroughBareSocket(const std::string& text, bool bytewise) {
  return tolvan::bench::TimeBareSend(text, bytewise ? 1 : 0, kStart, kEnd, kStepTimeoutMs,
                                     kBulkTimeoutMs);
}

double MegabytesPerSecond(double seconds) {
  return static_cast<double>(kTextBytes) / 1e6 / seconds;
}

}  // namespace

int main() {
  try {
    const std::string text = BulletinText();
    tolvan::test::TestBoard board;
    // The log-on's steps answer the terminal detection's cursor request, not a charset probe.
    board.SetSetting("callerCharset", "cp437");
    AddCaller(board);
    board.Write("text/bull1.txt", text);
    board.StartNode();
    double node = 1e9;
    double bare = 1e9;
    double bytewise = 1e9;
    for (int run = 0; run < kRuns; ++run) {
      node = std::min(node, ThroughNode(board.Port()));
      bare = std::min(bare, ThroughBareSocket(text, false));
      bytewise = std::min(bytewise, ThroughBareSocket(text, true));
    }
    std::printf(
        "bulletin of 256 KB to a telnet caller, best of %d: node %.2f MB/s; raw loopback send "
        "%.1f MB/s; node / raw ratio %.4f\n",
        kRuns, MegabytesPerSecond(node), MegabytesPerSecond(bare), bare / node);
    std::printf(
        "  the same raw send a byte per write, each after a look for a key: %.2f MB/s; "
        "node / bytewise ratio %.2f\n",
        MegabytesPerSecond(bytewise), bytewise / node);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bulletin_display_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

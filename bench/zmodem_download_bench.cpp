// A 10 MB Zmodem download through the node (telnet modem, relay, bin/zmodem-d) against sz
// sending the same file straight to rz over a local socket pair, in the same run.
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "harness/e2e_flows.h"
#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"
#include "timing.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// 10 * 1,048,576 = 10,485,760 bytes.
constexpr size_t kFileBytes = 10 << 20;
constexpr double kTargetRatio = 0.8;
constexpr int kRuns = 3;

// The fixed seed gives the same bytes in every run of the program. Each byte is the low eight bits
// of one draw, so the data holds control characters and 0xFF as well as text.
std::string RandomBytes() {
  std::string data(kFileBytes, '\0');
  std::mt19937 random(10);
  for (char& c : data) c = static_cast<char>(random());
  return data;
}

// sz to rz over a socket pair; seconds.
double Baseline(const std::string& file, const std::string& into) {
  // Close-on-exec keeps the started programs from inheriting stray copies of either end.
  int pair[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
  auto start = SteadyClock::now();
  pid_t sender = tolvan::test::StartOnSocket({"/usr/bin/sz", "-q", file}, into, pair[0]);
  pid_t receiver = tolvan::test::StartOnSocket({"/usr/bin/rz", "-q"}, into, pair[1]);
  // The parent gives up its own copies once both programs have started. If it kept them, neither
  // program would see the connection close when the other one ends.
  close(pair[0]);
  close(pair[1]);
  waitpid(sender, nullptr, 0);
  waitpid(receiver, nullptr, 0);
  return tolvan::bench::SecondsSince(start);
}

// Signs a caller up and takes it to the file menu.
bool ReachFileMenu(tolvan::test::TestCaller& caller) {
  using namespace tolvan::test;
  // The steps follow the order of the caller's screens, and the first that fails skips the rest.
  if (!(PassBanner(caller) && PassDetection(caller) && Apply(caller, Applicant{.name = "Bench"}) &&
        ReachMainMenu(caller, true)))
    return false;
  caller.Type("f");
  return caller.WaitFor("File Menu/?=Help");
}

// One download through the node, from the start of the protocol program to the receiver's
// end (as the baseline counts); seconds, or -1.
double ThroughTheNode(tolvan::test::TestCaller& caller, const std::string& into) {
  caller.Type("d");
  if (!caller.WaitFor("FileName : ")) return -1;
  caller.Type("BIG.BIN");
  caller.Enter();
  if (!caller.WaitFor("<A>dd To Batch")) return -1;
  caller.Type("z");
  // The clock starts only after this line, so menu and file name prompts are not counted.
  if (!caller.WaitFor("...\r\n")) return -1;
  auto start = SteadyClock::now();
  if (caller.RunTransfer({"/usr/bin/rz", "-q"}, into, {.timeoutMs = 120000}) != 0) return -1;
  // The time is taken before the wait for the menu, which leaves the caller where the next run can
  // type d again.
  double seconds = tolvan::bench::SecondsSince(start);
  return caller.WaitFor("File Menu/?=Help") ? seconds : -1;
}

}  // namespace

int main() {
  tolvan::test::TestBoard board;
  const std::string data = RandomBytes();
  board.Write("files/general/BIG.BIN", data);
  // The entry is added after those already in the list, and its size line comes from kFileBytes,
  // so it agrees with the file written above.
  board.Write("data/general.dat", board.Read("data/general.dat") + "BIG.BIN\r\nTen Megabytes\r\n " +
                                      std::to_string(kFileBytes) +
                                      "\r\nSysop\r\n01-15-2025\r\n12:00:00\r\n\xA7\r\n");
  board.StartNode({"NODE1"});
  tolvan::test::TestCaller caller(board.Port());
  if (!ReachFileMenu(caller)) {
    std::printf("the caller did not reach the file menu\n");
    return 1;
  }
  double bare = 1e9, node = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    std::string tag = std::to_string(run);
    // Each run receives into its own directories, so no receiver meets a BIG.BIN from an earlier
    // run and the comparison below reads this run's copy.
    fs::create_directories(board.Path("bare" + tag));
    fs::create_directories(board.Path("caller" + tag));
    bare = std::min(bare, Baseline(board.Path("files/general/BIG.BIN"), board.Path("bare" + tag)));
    double once = ThroughTheNode(caller, board.Path("caller" + tag));
    // The content is compared too, so a fast but damaged download cannot count as a best time.
    if (once < 0 || board.Read("caller" + tag + "/BIG.BIN") != data) {
      std::printf("the download through the node failed\n");
      return 1;
    }
    node = std::min(node, once);
  }
  double mb = static_cast<double>(kFileBytes) / (1 << 20);
  // Both ways move the same bytes, so the throughput ratio is the inverse of the times: 0.8 s bare
  // and 1.0 s through the node give 12.5 and 10 MB/s, a ratio of 0.80, which meets the target.
  double ratio = bare / node;
  std::printf(
      "10 MB Zmodem, best of %d: through the node %.2f s (%.1f MB/s), sz -> rz over a socket pair "
      "%.2f s (%.1f MB/s); throughput ratio %.2f (target >= %.1f) %s\n",
      kRuns, node, mb / node, bare, mb / bare, ratio, kTargetRatio,
      ratio >= kTargetRatio ? "met" : "MISSED");
  return 0;
}

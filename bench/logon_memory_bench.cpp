// The memory of 64 log-ons at once on 64 nodes of one board, with the board's real password
// hash cost: the sum of the nodes' resident memory, sampled while the 64 password checks run,
// against the same nodes idle just before, in one run. Once with as many hash slots as
// callers (every check at once) and once with the default (one slot per core).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_users.h"
#include "config/settings.h"
#include "data/password.h"
#include "harness/test_board.h"
#include "loopback.h"
#include "marker_reader.h"
#include "os/files.h"
#include "timing.h"

namespace {

using tolvan::Framing;
using tolvan::bench::MarkerReader;
using tolvan::test::NodeProcess;
using tolvan::test::TestBoard;

constexpr int kNodes = 64;
constexpr int kStepTimeoutMs = 60000;
constexpr int kSampleMs = 2;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kTargetMiBPerCore = 66;
constexpr std::string_view kEnter("\r\0", 2);

// Nodes 1 to kNodes on the board's telnet port, users 1 to kNodes with the password SECRET
// hashed at the board's own cost.
void SetUpBoard(TestBoard& board, int slots) {
  const std::string line = "telnet:127.0.0.1:" + std::to_string(board.Port());
  const std::string node2 = board.Read("node2.cnf");
  for (int n = 1; n <= kNodes; ++n) {
    board.SetSetting("COM" + std::to_string(n), line);
    if (n <= 2) continue;
    std::string config = node2;
    config.replace(0, config.find('\r'), "COM" + std::to_string(n) + ":9600");
    board.Write("node" + std::to_string(n) + ".cnf", config);
  }
  tolvan::SystemSettings real;
  board.SetSetting("passwordOpsLimit", std::to_string(real.passwordOpsLimit));
  board.SetSetting("passwordMemLimitKb", std::to_string(real.passwordMemLimitKb));
  board.SetSetting("callerCharset", "cp437");
  if (slots > 0) board.SetSetting("maxConcurrentHashes", std::to_string(slots));
  const std::string hash = tolvan::HashPassword(real, "SECRET");
  tolvan::bench::WriteBenchUsers(board, kNodes, hash);
}

long ResidentBytes(pid_t pid) {
  auto text = tolvan::TryReadFile("/proc/" + std::to_string(pid) + "/statm");
  long size = 0;
  long resident = 0;
  if (!text || std::sscanf(text->c_str(), "%ld %ld", &size, &resident) != 2) return 0;
  return resident * sysconf(_SC_PAGESIZE);
}

long TotalResident(const std::vector<pid_t>& pids) {
  long total = 0;
  for (pid_t pid : pids) total += ResidentBytes(pid);
  return total;
}

void Step(MarkerReader& reader, std::string_view prompt, std::string_view answer) {
  tolvan::bench::AnswerPrompt(reader, prompt, answer, kStepTimeoutMs);
}

// A caller taken as far as the password prompt, one at a time so that each reaches a node.
std::unique_ptr<MarkerReader> CallerAtPassword(int port, int user) {
  auto reader = std::make_unique<MarkerReader>(tolvan::bench::ConnectLoopback(port, kStepTimeoutMs),
                                               Framing::Telnet);
  Step(*reader, "...[Hit Enter]...", kEnter);
  Step(*reader, "\x1b[6n", "\x1b[1;1R");
  Step(*reader, "Press Any Key", "x");  // the welcome screen
  Step(*reader, "[Name/User #]", std::to_string(user) + std::string(kEnter));
  reader->WaitFor("[Password]", kStepTimeoutMs);
  return reader;
}

struct Figures {
  double idleMiB = 0;
  double peakMiB = 0;
  double seconds = 0;
};

Figures LogOnAtOnce(int slots) {
  TestBoard board;
  SetUpBoard(board, slots);
  std::vector<pid_t> pids;
  for (int n = 1; n <= kNodes; ++n) pids.push_back(board.StartNode({"NODE" + std::to_string(n)}).Pid());
  std::vector<std::unique_ptr<MarkerReader>> callers;
  for (int n = 1; n <= kNodes; ++n) callers.push_back(CallerAtPassword(board.Port(), n));

  Figures figures;
  figures.idleMiB = TotalResident(pids) / kMiB;
  std::atomic<bool> done{false};
  std::atomic<long> peak{0};
  std::thread sampler([&] {
    while (!done) {
      peak = std::max(peak.load(), TotalResident(pids));
      std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
    }
  });
  const auto start = std::chrono::steady_clock::now();
  for (auto& caller : callers) caller->Send("SECRET" + std::string(kEnter));
  for (auto& caller : callers) caller->WaitFor("Press Any Key", kStepTimeoutMs);  // logged on
  figures.seconds = tolvan::bench::SecondsSince(start);
  done = true;
  sampler.join();
  figures.peakMiB = peak / kMiB;
  return figures;
}

}  // namespace

int main() {
  try {
    const int cores = tolvan::DefaultHashSlots();
    const double target = cores * kTargetMiBPerCore;
    const Figures unbounded = LogOnAtOnce(kNodes);
    const Figures bounded = LogOnAtOnce(0);
    for (const auto& [name, f] : {std::pair{"every check at once (64 slots)", unbounded},
                                  std::pair{"default slots (one per core)", bounded}}) {
      const double added = f.peakMiB - f.idleMiB;
      std::printf(
          "%d log-ons at once, %s: nodes idle %.0f MiB, peak %.0f MiB, log-on memory %.0f MiB "
          "(target < %d cores x %.0f = %.0f MiB) %s; all in after %.2f s\n",
          kNodes, name, f.idleMiB, f.peakMiB, added, cores, kTargetMiBPerCore, target,
          added < target ? "met" : "MISSED", f.seconds);
    }
    std::printf("  bounded / unbounded log-on memory ratio %.2f, time ratio %.2f\n",
                (bounded.peakMiB - bounded.idleMiB) / (unbounded.peakMiB - unbounded.idleMiB),
                bounded.seconds / unbounded.seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "logon_memory_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The CPU an idle node costs: waiting for a call, and with a caller connected who types
// nothing. The baseline, measured over the same window, is a process that does nothing but
// wake once per poll interval, the least any polling wait can cost.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "config/settings.h"
#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/socket_util.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWindowMs = 10000;
constexpr int kSettleMs = 1000;
constexpr double kTargetPercent = 0.5;

// utime + stime of a process in clock ticks, from /proc/<pid>/stat.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold blanks and parentheses: the fields start after the last ')'.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) throw std::runtime_error("cannot read /proc/<pid>/stat");
  std::istringstream fields(stat.substr(close + 1));
  std::string skip;
  for (int field = 3; field < 14; ++field) fields >> skip;
  long long utime = 0;
  long long stime = 0;
  if (!(fields >> utime >> stime)) throw std::runtime_error("cannot read /proc/<pid>/stat");
  return utime + stime;
}

// The scheduler's exact run time of all the process's threads in milliseconds, or -1 when
// the kernel does not publish /proc/<pid>/task/<tid>/sched.
double RunTimeMs(pid_t pid) {
  std::error_code ec;
  double total = 0;
  bool found = false;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "sched");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("se.sum_exec_runtime", 0) != 0) continue;
      total += std::stod(line.substr(line.find(':') + 1));
      found = true;
    }
  }
  return found ? total : -1;
}

// Context switches of all the process's threads: each wake-up from a wait is one.
long long Switches(pid_t pid) {
  std::error_code ec;
  long long total = 0;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::stoll(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

struct CpuUse {
  long long ticks;
  double runTimeMs;
  long long switches;
};

CpuUse ReadCpuUse(pid_t pid) {
  return {CpuTicks(pid), RunTimeMs(pid), Switches(pid)};
}

// A child that wakes every `pollMs`; it ends by itself a little after the window, should the
// measurement fail before it is stopped.
pid_t StartBaseline(int pollMs) {
  const long long end = tolvan::MonotonicMs() + kWindowMs + kSettleMs;
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    while (tolvan::MonotonicMs() < end) poll(nullptr, 0, pollMs);
    _exit(0);
  }
  return pid;
}

double PercentOfWindow(double ms) {
  return 100.0 * ms / kWindowMs;
}

double TicksToMs(long long ticks) {
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Measures the node and a fresh baseline over the same window and prints both.
void Measure(const char* what, tolvan::test::NodeProcess& node, int pollMs) {
  pid_t baseline = StartBaseline(pollMs);
  CpuUse nodeStart = ReadCpuUse(node.Pid());
  CpuUse baselineStart = ReadCpuUse(baseline);
  poll(nullptr, 0, kWindowMs);
  CpuUse nodeEnd = ReadCpuUse(node.Pid());
  CpuUse baselineEnd = ReadCpuUse(baseline);
  kill(baseline, SIGKILL);
  waitpid(baseline, nullptr, 0);
  if (!node.Running()) throw std::runtime_error("the node stopped during the measurement");

  double nodePercent = PercentOfWindow(TicksToMs(nodeEnd.ticks - nodeStart.ticks));
  bool met = nodePercent < kTargetPercent;
  std::printf("idle CPU, %s: %.2f %% of one core over %d s (utime+stime, %.0f ms ticks; target "
              "< %.1f %%) %s\n",
              what, nodePercent, kWindowMs / 1000, TicksToMs(1), kTargetPercent,
              met ? "met" : "MISSED");
  std::printf("  baseline, a process waking every %d ms: %.2f %%\n", pollMs,
              PercentOfWindow(TicksToMs(baselineEnd.ticks - baselineStart.ticks)));
  const double seconds = kWindowMs / 1000.0;
  const double nodeWakes = static_cast<double>(nodeEnd.switches - nodeStart.switches) / seconds;
  const double baselineWakes =
      static_cast<double>(baselineEnd.switches - baselineStart.switches) / seconds;
  std::printf("  wake-ups per second: node %.1f, baseline %.1f; ratio %.2f\n", nodeWakes,
              baselineWakes, baselineWakes > 0 ? nodeWakes / baselineWakes : 0.0);
  if (nodeStart.runTimeMs < 0 || baselineStart.runTimeMs < 0) {
    std::printf("  (no scheduler run times here: the ratio needs a finer clock than the ticks)\n");
    return;
  }
  double nodeRun = nodeEnd.runTimeMs - nodeStart.runTimeMs;
  double baselineRun = baselineEnd.runTimeMs - baselineStart.runTimeMs;
  std::printf("  scheduler run time: node %.3f ms = %.4f %%; baseline %.3f ms = %.4f %%; "
              "ratio %.1f\n",
              nodeRun, PercentOfWindow(nodeRun), baselineRun, PercentOfWindow(baselineRun),
              baselineRun > 0 ? nodeRun / baselineRun : 0.0);
}

}  // namespace

int main() {
  try {
    tolvan::test::TestBoard board;
    const int pollMs = tolvan::LoadSystemSettings(board.Dir()).pollMs;
    tolvan::test::NodeProcess& node = board.StartNode();
    poll(nullptr, 0, kSettleMs);
    if (!node.Running()) throw std::runtime_error("the node did not start: " + node.Errors());
    Measure("node waiting for calls", node, pollMs);

    tolvan::test::TestCaller caller(board.Port());
    if (!tolvan::test::PassBanner(caller) || !tolvan::test::PassDetection(caller) ||
        !caller.WaitFor("[Name/User #]"))
      throw std::runtime_error("the node never showed its name prompt");
    Measure("idle caller at the name prompt", node, pollMs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "idle_cpu_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

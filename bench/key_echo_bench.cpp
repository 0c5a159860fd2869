// How long a typed key takes to come back as its echo: through the node at its name prompt
// (telnet, virtual modem, the key poll, ReadLine) and through a bare loopback echo server,
// measured in one run by the same caller code.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "loopback.h"
#include "timing.h"

namespace {

using tolvan::test::TestCaller;
using SteadyClock = std::chrono::steady_clock;

constexpr int kWarmUpRounds = 20;
constexpr int kRounds = 1000;
constexpr int kEchoTimeoutMs = 5000;
constexpr double kTargetRatio = 1.5;

// A key and the echo it must bring back.
struct Step {
  std::string key;
  std::string echo;
};

// A key, then Backspace: each is echoed, and the line never grows.
void EchoRound(TestCaller& caller, const Step (&steps)[2], std::vector<double>& times) {
  for (const Step& step : steps) {
    auto start = SteadyClock::now();
    caller.Type(step.key);
    if (!caller.WaitFor(step.echo, kEchoTimeoutMs))
      throw std::runtime_error("no echo of a typed key within 5 s");
    times.push_back(tolvan::bench::MillisecondsSince(start));
  }
}

// Reads and writes back until the client goes.
void Echo(int fd) {
  char buffer[512];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, -1) < 0) break;
    long n = tolvan::ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) break;
    tolvan::bench::SendAll(fd, std::string_view(buffer, static_cast<size_t>(n)));
  }
  close(fd);
}

// The bare echo server is a process of its own, as the node is; it ends with the connection.
int StartBareEcho() {
  tolvan::bench::Listener listener = tolvan::bench::ListenLoopback();
  pid_t server = fork();
  if (server < 0) throw std::runtime_error("fork failed");
  if (server == 0) {
    Echo(tolvan::bench::AcceptBlocking(listener.fd));
    _exit(0);
  }
  close(listener.fd);
  return listener.port;
}

}  // namespace

int main() {
  try {
    tolvan::test::TestBoard board;
    board.StartNode();
    TestCaller node(board.Port());
    if (!tolvan::test::PassBanner(node) || !tolvan::test::PassDetection(node) ||
        !node.WaitFor("[Name/User #]"))
      throw std::runtime_error("the node never showed its name prompt");
    tolvan::test::RawCaller bare(StartBareEcho());

    // The two alternate round by round, so a busy moment of the machine falls on both.
    std::vector<double> nodeTimes;
    std::vector<double> bareTimes;
    std::vector<double> warmUp;
    for (int round = 0; round < kWarmUpRounds + kRounds; ++round) {
      bool counted = round >= kWarmUpRounds;
      EchoRound(node, {{"1", "1"}, {"\b", "\b \b"}}, counted ? nodeTimes : warmUp);
      EchoRound(bare, {{"1", "1"}, {"\b", "\b"}}, counted ? bareTimes : warmUp);
    }
    double ratio = tolvan::bench::Percentile(nodeTimes, 50) / tolvan::bench::Percentile(bareTimes, 50);
    std::printf(
        "key echo through the node: p50 %.3f ms p99 %.3f ms; bare echo p50 %.3f ms p99 %.3f ms; "
        "ratio %.1f (target <= %.1f) %s\n",
        tolvan::bench::Percentile(nodeTimes, 50), tolvan::bench::Percentile(nodeTimes, 99), tolvan::bench::Percentile(bareTimes, 50),
        tolvan::bench::Percentile(bareTimes, 99), ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "key_echo_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

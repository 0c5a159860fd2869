// The line broker's figures: a burst of callers arriving at once on as many nodes (served on
// the first try, and how soon one more is told every line is busy), the turnover (a caller
// hangs up, or logs off at the main menu, and the next one waiting is answered) and the first
// text a caller sees after connecting, for each kind of client: an ANSI terminal, a plain one
// that never answers the cursor request, a raw socket. With TOLVAN_BASELINE_BINARY naming a
// node program from before the broker (its nodes listen themselves), the same figures are
// measured for it in the same run.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "timing.h"

namespace {

using tolvan::test::CallerOptions;
using tolvan::test::LineKind;
using tolvan::test::TestBoard;
using tolvan::test::TestCaller;

constexpr int kBurstNodes = 64;
constexpr int kRounds = 5;
constexpr const char* kBanner = "(Connected At [";
constexpr double kTurnoverTargetMs = 1000;
constexpr double kLogOffTargetMs = 500;
constexpr double kFirstTextTargetMs = 200;
constexpr int kDetectMs = 2000;  // a running board's terminal detection wait
constexpr const char* kPassword = "SECRET";

struct Program {
  std::string name;
  std::string path;
  bool broker;
};

struct ClientKind {
  const char* name;
  LineKind line;
  bool answersCursor;
};

constexpr ClientKind kClientKinds[] = {
    {"ANSI terminal", LineKind::Telnet, true},
    {"plain terminal", LineKind::Telnet, false},
    {"raw socket", LineKind::Raw, false},
};

TestBoard& Prepare(std::unique_ptr<TestBoard>& board, const Program& program, bool realTime,
                   LineKind line = LineKind::Telnet) {
  board = std::make_unique<TestBoard>(TOLVAN_SOURCE_DIR "/board", line);
  if (!program.broker) board->WithoutLines();
  // The turnover and the first text are measured with the real pauses and waits of a running
  // board.
  if (realTime) {
    board->SetSetting("timeScale", "1");
    board->SetSetting("detectMs", std::to_string(kDetectMs));
  }
  return *board;
}

std::unique_ptr<TestCaller> Connect(const TestBoard& board, const ClientKind& kind) {
  CallerOptions options{.telnet = kind.line == LineKind::Telnet,
                        .answerCursorQuery = kind.answersCursor,
                        .connectTimeoutMs = 30000};
  return std::make_unique<TestCaller>(board.Port(), options);
}

void Report(const Program& program, const std::string& what, const std::vector<double>& times,
            double targetMs) {
  const double p50 = tolvan::bench::Percentile(times, 50);
  std::printf("%s: %s p50 %.0f ms (ratio to the %.0f ms target %.2f) %s\n", program.name.c_str(),
              what.c_str(), p50, targetMs, p50 / targetMs, p50 <= targetMs ? "met" : "MISSED");
}

void Burst(const Program& program) {
  std::unique_ptr<TestBoard> owner;
  TestBoard& board = Prepare(owner, program, false);
  std::vector<std::string> ids = board.StartTelnetNodes(kBurstNodes, program.path);
  if (!program.broker) poll(nullptr, 0, 2000);  // its nodes listen once their logo is done
  const int nodes = static_cast<int>(ids.size());
  std::vector<std::unique_ptr<TestCaller>> callers;
  for (int i = 0; i < nodes; ++i)
    callers.push_back(std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 0}));
  int served = 0;
  for (auto& caller : callers) served += caller->WaitFor(kBanner, 20000);
  auto start = std::chrono::steady_clock::now();
  TestCaller extra(board.Port(), {.connectTimeoutMs = 0});
  extra.WaitClosed(2000);
  const double toldMs = tolvan::bench::MillisecondsSince(start);
  std::printf("%s: burst of %d callers on %d nodes: %d served on the first try (ratio %.2f, target "
              "1.00) %s; one more turned away in %.0f ms\n",
              program.name.c_str(), nodes, nodes, served, static_cast<double>(served) / nodes,
              served == nodes ? "met" : "MISSED", toldMs);
}

// A caller hangs up; the next one, trying meanwhile as a caller's client would, is answered.
void Turnover(const Program& program) {
  std::unique_ptr<TestBoard> owner;
  TestBoard& board = Prepare(owner, program, true);
  board.StartNode({"NODE1"}, program.path);
  poll(nullptr, 0, program.broker ? 0 : 3000);  // the logo before that node listens
  std::vector<double> turnover;
  auto caller = std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 30000});
  if (!caller->WaitFor(kBanner, 20000)) throw std::runtime_error("no banner for the first caller");
  for (int round = 0; round < kRounds; ++round) {
    auto hangUp = std::chrono::steady_clock::now();
    caller.reset();
    auto next = std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 30000});
    if (!next->WaitFor(kBanner, 20000)) throw std::runtime_error("no banner after a hang-up");
    turnover.push_back(tolvan::bench::MillisecondsSince(hangUp));
    caller = std::move(next);
  }
  Report(program, "turnover (hang-up to the next caller's banner)", turnover, kTurnoverTargetMs);
}

// A caller logs off at the main menu ("Click!"); the next one, trying from the moment the
// log-off is confirmed, is answered.
void LogOffTurnover(const Program& program) {
  std::unique_ptr<TestBoard> owner;
  TestBoard& board = Prepare(owner, program, true);
  tolvan::test::AddUser(board, 1, "Bench Caller", kPassword);
  board.StartNode({"NODE1"}, program.path);
  poll(nullptr, 0, program.broker ? 0 : 3000);
  std::vector<double> turnover;
  auto caller = std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 30000});
  for (int round = 0; round < kRounds; ++round) {
    if (!tolvan::test::PassBanner(*caller) || !tolvan::test::PassDetection(*caller) ||
        !tolvan::test::LogOn(*caller, "1", kPassword))
      throw std::runtime_error("the caller did not reach the main menu");
    caller->Type("g");
    if (!caller->WaitFor("Are You Sure? [Y/n] ")) throw std::runtime_error("no log-off question");
    caller->Type("y");
    auto loggedOff = std::chrono::steady_clock::now();
    auto next = std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 30000});
    if (!next->WaitFor(kBanner, 20000)) throw std::runtime_error("no banner after a log-off");
    turnover.push_back(tolvan::bench::MillisecondsSince(loggedOff));
    caller = std::move(next);
  }
  Report(program, "log-off turnover (log-off to the next caller's banner)", turnover,
         kLogOffTargetMs);
}

// A caller of `kind` reaching a node that waits for one.
void FirstText(const Program& program, const ClientKind& kind) {
  std::unique_ptr<TestBoard> owner;
  TestBoard& board = Prepare(owner, program, true, kind.line);
  board.StartNode({"NODE1"}, program.path);
  poll(nullptr, 0, program.broker ? 0 : 3000);
  std::vector<double> firstText;
  std::unique_ptr<TestCaller> caller;
  for (int round = 0; round < kRounds; ++round) {
    if (caller) {
      const int ready = board.ReadyCount("1");
      caller.reset();
      if (program.broker)
        board.WaitReady("1", ready, 10000);
      else
        poll(nullptr, 0, 9000);  // its hang-up and restart
    }
    auto connecting = std::chrono::steady_clock::now();
    caller = Connect(board, kind);
    if (!caller->WaitFor(kBanner, 20000)) throw std::runtime_error("no banner for a caller");
    firstText.push_back(tolvan::bench::MillisecondsSince(connecting));
  }
  Report(program, std::string("connect to the first text, ") + kind.name, firstText,
         kFirstTextTargetMs);
}

}  // namespace

int main() {
  std::vector<Program> programs{{"broker", TOLVAN_BINARY, true}};
  if (const char* baseline = std::getenv("TOLVAN_BASELINE_BINARY"))
    programs.insert(programs.begin(), {"baseline", baseline, false});
  try {
    for (const Program& program : programs) {
      Burst(program);
      Turnover(program);
      LogOffTurnover(program);
      for (const ClientKind& kind : kClientKinds) FirstText(program, kind);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "line_broker_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

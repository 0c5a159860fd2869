// The line broker's figures: a burst of callers arriving at once on as many nodes (served on
// the first try, and how soon one more is told every line is busy), the turnover (a caller
// hangs up, or logs off at the main menu, and the next one waiting is answered) and the first
// text a caller sees after connecting, for each kind of client: an ANSI terminal, a plain one
// that never answers the cursor request, a raw socket. With TOLVAN_BASELINE_BINARY naming a
// node program from before the broker (its nodes listen themselves), the same figures are
// measured for it in the same run. Last, a clean caller's wait for the banner while silent
// connections from a hundred addresses flood the web line of a broker held to the 1,024
// descriptors a service gets by default ("flood" as the argument measures that alone). And how
// soon the nodes come to a restarted broker: one in a call at the main menu and one in a door,
// against an idle node in the same run ("rejoin" measures that alone).
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/silent_flood.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"
#include "timing.h"

namespace {

using tolvan::test::CallerOptions;
using tolvan::test::LineKind;
using tolvan::test::SilentFlood;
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
constexpr int kFloodAddresses = 100;
constexpr int kFloodPerAddress = 20;
constexpr int kServiceDescriptors = 1024;  // systemd's default soft limit for a service
constexpr double kFloodBannerTargetMs = 1000;
constexpr double kFloodCpuTarget = 0.10;  // of one core
constexpr int kFloodCallers = 5;
constexpr double kRejoinTargetMs = 1000;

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

// The milliseconds from a new broker listening until the broker's log says `text` once more
// than `before` times (the wait's limit when it never does).
double UntilLogged(TestBoard& board, const std::string& text, int before,
                   std::chrono::steady_clock::time_point start) {
  while (board.LinesLogCount(text) <= before && tolvan::bench::SecondsSince(start) < 10)
    poll(nullptr, 0, 5);
  return tolvan::bench::MillisecondsSince(start);
}

// A caller logged on as user `number` on the next free node; returns that node's id.
std::string LogOnCaller(TestBoard& board, std::unique_ptr<TestCaller>& caller, int number) {
  caller = std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 30000});
  if (!tolvan::test::PassBanner(*caller) || !tolvan::test::PassDetection(*caller) ||
      !tolvan::test::LogOn(*caller, std::to_string(number), kPassword))
    throw std::runtime_error("a caller did not reach the main menu");
  const std::string& seen = caller->Transcript();
  const size_t at = seen.find("[Node #") + 7;
  return seen.substr(at, seen.find(']', at) - at);
}

// The broker is killed and started again while node 1 is idle, one caller is at the main menu
// and one plays the demo door.
void Rejoin(const Program& program) {
  std::unique_ptr<TestBoard> owner;
  TestBoard& board = Prepare(owner, program, true);
  tolvan::test::AddUser(board, 1, "Menu Caller", kPassword);
  tolvan::test::AddUser(board, 2, "Door Caller", kPassword);
  board.StartTelnetNodes(3, program.path);
  std::unique_ptr<TestCaller> menu, door;
  const std::string menuNode = LogOnCaller(board, menu, 1);
  const std::string doorNode = LogOnCaller(board, door, 2);
  if (!tolvan::test::EnterDoor(*door, "1") || !door->WaitFor("Your guess (Q quits): "))
    throw std::runtime_error("the door did not start");
  const std::string idleNode = menuNode != "3" && doorNode != "3" ? "3" : "1";
  std::vector<double> idle, atMenu, inDoor;
  for (int round = 0; round < kRounds; ++round) {
    const std::string ready = " node " + idleNode + " ready on ";
    const std::string menuCall = " node " + menuNode + " on ";
    const std::string doorCall = " node " + doorNode + " on ";
    const int idleBefore = board.LinesLogCount(ready);
    const int menuBefore = board.LinesLogCount(menuCall);
    const int doorBefore = board.LinesLogCount(doorCall);
    kill(board.Lines()->Pid(), SIGKILL);
    board.Lines()->Wait(5000);
    poll(nullptr, 0, 700);  // the nodes find the broker gone and look for the next
    board.StartLines();
    auto start = std::chrono::steady_clock::now();
    idle.push_back(UntilLogged(board, ready, idleBefore, start));
    atMenu.push_back(UntilLogged(board, menuCall, menuBefore, start));
    inDoor.push_back(UntilLogged(board, doorCall, doorBefore, start));
  }
  const double idleMs = tolvan::bench::Percentile(idle, 50);
  for (auto [what, times] : {std::pair{"at the main menu", &atMenu}, {"in a door", &inDoor}}) {
    const double ms = tolvan::bench::Percentile(*times, 50);
    std::printf("%s: a node in a call %s joins a restarted broker: p50 %.0f ms (an idle node "
                "%.0f ms, ratio %.2f; ratio to the %.0f ms target %.2f) %s\n",
                program.name.c_str(), what, ms, idleMs, ms / idleMs, kRejoinTargetMs,
                ms / kRejoinTargetMs, ms <= kRejoinTargetMs ? "met" : "MISSED");
  }
}

// The broker's processor time so far, in seconds.
double CpuSeconds(pid_t pid) {
  std::string stat = tolvan::TryReadFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
  size_t at = stat.rfind(')');
  if (at == std::string::npos) return 0;
  std::istringstream fields(stat.substr(at + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state ... cmajflt
  long long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Milliseconds from connecting to the banner for a caller from a clean address (the
// caller's wait limit when none came), after which the call ends and the node is ready again.
double CleanCall(TestBoard& board, int& served) {
  const int ready = board.ReadyCount("1");
  auto start = std::chrono::steady_clock::now();
  double ms = 3000;
  {
    TestCaller caller(board.Port(), {.connectTimeoutMs = 0, .fromHost = "127.0.0.250"});
    if (caller.WaitFor(kBanner, 3000)) {
      ms = tolvan::bench::MillisecondsSince(start);
      ++served;
    }
  }
  board.WaitReady("1", ready, 10000);
  return ms;
}

void Flood() {
  TestBoard board;
  const int webPort = tolvan::test::FreePort();
  board.SetSetting("COM9", "web:127.0.0.1:" + std::to_string(webPort));
  // The broker (started with the node) inherits a service's descriptor limit; the flood
  // itself needs more.
  rlimit wide{};
  getrlimit(RLIMIT_NOFILE, &wide);
  rlimit service = wide;
  service.rlim_cur = kServiceDescriptors;
  setrlimit(RLIMIT_NOFILE, &service);
  board.StartNode({"NODE1"});
  setrlimit(RLIMIT_NOFILE, &wide);
  int calm = 0, flooded = 0;
  std::vector<double> before, during;
  for (int i = 0; i < kFloodCallers; ++i) before.push_back(CleanCall(board, calm));
  const pid_t broker = board.Lines()->Pid();
  SilentFlood flood(webPort, kFloodAddresses, kFloodPerAddress);
  poll(nullptr, 0, 1000);  // the broker takes in what it can
  const double cpuStart = CpuSeconds(broker);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFloodCallers; ++i) during.push_back(CleanCall(board, flooded));
  const double cpu = (CpuSeconds(broker) - cpuStart) / tolvan::bench::SecondsSince(start);
  const double calmMs = tolvan::bench::Percentile(before, 50);
  const double floodMs = tolvan::bench::Percentile(during, 50);
  std::printf("broker: %d silent web connections from %d addresses at %d descriptors: clean "
              "callers served %d of %d (without the flood %d); banner p50 %.0f ms (without the "
              "flood %.0f ms, ratio %.2f; ratio to the %.0f ms target %.2f) %s; broker %.0f%% of "
              "a core (ratio to the %.0f%% target %.2f) %s\n",
              flood.Size(), kFloodAddresses, kServiceDescriptors, flooded, kFloodCallers, calm,
              floodMs, calmMs, floodMs / calmMs, kFloodBannerTargetMs, floodMs / kFloodBannerTargetMs,
              floodMs <= kFloodBannerTargetMs && flooded == kFloodCallers ? "met" : "MISSED",
              cpu * 100, kFloodCpuTarget * 100, cpu / kFloodCpuTarget,
              cpu <= kFloodCpuTarget ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  std::vector<Program> programs{{"broker", TOLVAN_BINARY, true}};
  if (const char* baseline = std::getenv("TOLVAN_BASELINE_BINARY"))
    programs.insert(programs.begin(), {"baseline", baseline, false});
  try {
    if (only == "rejoin") {
      Rejoin(programs.back());
      return 0;
    }
    for (const Program& program : programs) {
      if (only == "flood") break;
      Burst(program);
      Turnover(program);
      LogOffTurnover(program);
      for (const ClientKind& kind : kClientKinds) FirstText(program, kind);
      if (program.broker) Rejoin(program);
    }
    Flood();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "line_broker_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

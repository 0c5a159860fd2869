// The line broker in front of the nodes: a burst of callers is served on the first try, the
// one too many is told at once, and a call lives on when the broker dies; the nodes find
// the next broker by themselves. A flood of silent connections, a silent call holding the
// last node, another user's process on the broker's socket and a port map value nobody
// knows leave the board serving (or stop it with a message).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/silent_flood.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "lines/call_handover.h"
#include "os/files.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

constexpr const char* kBannerEnd = "...[Hit Enter]...";
constexpr const char* kAllBusy = "All lines are busy, please call again later";

// The node number in the banner's "[Node #n]", or "" when there is none.
std::string NodeInBanner(const std::string& transcript) {
  size_t at = transcript.find("[Node #");
  size_t end = transcript.find(']', at);
  if (at == std::string::npos || end == std::string::npos) return "";
  return transcript.substr(at + 7, end - at - 7);
}

TEST(LineBroker, SixteenCallersAtOnceAreAllServedOnTheFirstTryAndOneMoreIsToldAtOnce) {
  constexpr int kNodes = 16;
  TestBoard board;
  ASSERT_EQ(board.StartTelnetNodes(kNodes).size(), static_cast<size_t>(kNodes));
  std::vector<std::unique_ptr<TestCaller>> callers;
  for (int i = 0; i < kNodes; ++i)
    callers.push_back(std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 0}));
  std::set<std::string> nodes;
  for (int i = 0; i < kNodes; ++i) {
    ASSERT_TRUE(callers[i]->WaitFor(kBannerEnd, 20000)) << "caller " << i + 1;
    nodes.insert(NodeInBanner(callers[i]->Transcript()));
  }
  EXPECT_EQ(nodes.size(), static_cast<size_t>(kNodes));

  long long start = MonotonicMs();
  TestCaller extra(board.Port(), {.connectTimeoutMs = 0});
  EXPECT_TRUE(extra.WaitFor(kAllBusy, 1000));
  EXPECT_TRUE(extra.WaitClosed(1000));
  EXPECT_LT(MonotonicMs() - start, 1000);
  for (auto& caller : callers) EXPECT_TRUE(caller->Connected());
}

TEST(LineBroker, ACallOutlivesTheBrokerAndTheNodesComeBackToTheNextOne) {
  TestBoard board;
  board.StartTelnetNodes(2);
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  const std::string node = NodeInBanner(caller.Transcript());
  const std::string other = node == "1" ? "2" : "1";

  const int readyBefore = board.ReadyCount(other);
  kill(board.Lines()->Pid(), SIGKILL);
  ASSERT_TRUE(board.Lines()->Wait(5000));
  // The call goes on without the broker.
  ASSERT_TRUE(Apply(caller, Applicant{}));
  ASSERT_TRUE(ReachMainMenu(caller, true));

  board.StartLines();
  ASSERT_TRUE(board.WaitReady(other, readyBefore, 5000)) << "the free node did not come back";
  TestCaller second(board.Port());
  ASSERT_TRUE(second.WaitFor(kBannerEnd));
  EXPECT_EQ(NodeInBanner(second.Transcript()), other);

  // The first node joins the new broker once its call is over.
  const int nodeBefore = board.ReadyCount(node);
  ASSERT_TRUE(LogOffFromMainMenu(caller));
  ASSERT_TRUE(board.WaitReady(node, nodeBefore, 5000));
  TestCaller third(board.Port());
  ASSERT_TRUE(third.WaitFor(kBannerEnd));
  EXPECT_EQ(NodeInBanner(third.Transcript()), node);
  EXPECT_TRUE(LogShows(board, node == "1" ? "node1.log" : "node2.log", "-Line: Telnet From 127.0.0.1"));
}

// Nodes in a call come to a new broker at once with their calls (so it counts them against
// their callers' addresses), whatever the call is doing: one caller at the main menu, one
// in a door. Both calls go on.
TEST(LineBroker, NodesInACallComeToTheNextBrokerWithTheirCalls) {
  TestBoard board;
  AddUser(board, 1, "Ada Lovelace", "ENGINE");
  AddUser(board, 2, "Alan Turing", "ENIGMA");
  board.StartTelnetNodes(2);
  TestCaller menu(board.Port());
  ASSERT_TRUE(PassBanner(menu) && PassDetection(menu));
  ASSERT_TRUE(LogOn(menu, "Ada Lovelace", "engine"));
  TestCaller door(board.Port());
  ASSERT_TRUE(PassBanner(door) && PassDetection(door));
  ASSERT_TRUE(LogOn(door, "Alan Turing", "enigma"));
  ASSERT_TRUE(EnterDoor(door, "1"));
  ASSERT_TRUE(door.WaitFor("Your guess (Q quits): ")) << door.Transcript();

  const std::string menuNode = NodeInBanner(menu.Transcript());
  const std::string doorNode = NodeInBanner(door.Transcript());
  const int menuBefore = board.InCallCount(menuNode);
  const int doorBefore = board.InCallCount(doorNode);
  kill(board.Lines()->Pid(), SIGKILL);
  ASSERT_TRUE(board.Lines()->Wait(5000));
  board.StartLines();
  // Generous for a loaded machine; the bench has the figures.
  EXPECT_TRUE(board.WaitInCall(menuNode, menuBefore, 5000)) << board.Read("lines.log");
  EXPECT_TRUE(board.WaitInCall(doorNode, doorBefore, 5000)) << board.Read("lines.log");

  door.Type("q");
  EXPECT_TRUE(door.WaitFor("Thanks for playing, Alan!"));
  menu.Type("?");
  EXPECT_TRUE(menu.WaitFor(kMainPrompt));
}

TEST(LineBroker, AFloodOfSilentConnectionsFromManyAddressesLeavesACleanCallerServed) {
  constexpr int kHeld = 64;
  TestBoard board;
  const int webPort = FreePort();
  board.SetSetting("COM9", "web:127.0.0.1:" + std::to_string(webPort));
  board.SetSetting("maxPendingConnections", std::to_string(kHeld));
  board.StartNode({"NODE1"});
  SilentFlood flood(webPort, 8, 16);  // each address within its own limit of connections
  int open = flood.Size();
  for (int waited = 0; open > kHeld && waited < 10000; waited += 50) {
    usleep(50 * 1000);
    open = flood.StillOpen();
  }
  EXPECT_LE(open, kHeld);
  EXPECT_GT(board.LinesLogCount("closed to make room for newer connections"), 0);
  TestCaller clean(board.Port(), {.fromHost = "127.0.0.250"});
  EXPECT_TRUE(clean.WaitFor(kBannerEnd)) << board.Read("lines.log");
}

// A caller who never sent a byte (not even a telnet answer) gives the last node up to a new
// caller, but only once it has been silent for ten seconds.
TEST(LineBroker, ASilentCallEndsForACallerWhoFindsEveryNodeBusy) {
  TestBoard board;
  board.StartNode({"NODE1"});
  int silent = ConnectTcp({"127.0.0.1", board.Port()});
  ASSERT_GE(silent, 0);
  ASSERT_TRUE(LogShows(board, "lines.log", "to node 1"));
  {
    TestCaller early(board.Port(), {.connectTimeoutMs = 0, .fromHost = "127.0.0.2"});
    EXPECT_TRUE(early.WaitFor(kAllBusy));
  }
  sleep(11);
  TestCaller next(board.Port(), {.connectTimeoutMs = 0, .fromHost = "127.0.0.2"});
  EXPECT_TRUE(next.WaitFor(kBannerEnd)) << board.Read("lines.log");
  EXPECT_TRUE(LogShows(board, "lines.log", "ended for a caller who found every line busy"));
  close(silent);
}

// The umask a process runs with ("Umask:" in its status), or -1.
int UmaskOf(pid_t pid) {
  const std::string status = TryReadFile("/proc/" + std::to_string(pid) + "/status").value_or("");
  const size_t at = status.find("Umask:\t");
  return at == std::string::npos ? -1 : std::stoi(status.substr(at + 7), nullptr, 8);
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Only the board's own user registers nodes, and what the broker makes (the socket and its
// folder, its log and lock, the SSH host key) is the board user's alone whatever the umask
// it was started with.
TEST(LineBroker, TheBrokersFilesArePrivateAndAnotherUsersNodeIsRefused) {
  TestBoard board;
  board.SetSetting("COM9", "ssh:127.0.0.1:" + std::to_string(FreePort()));
  const mode_t umaskBefore = umask(0);
  board.StartNode({"NODE1"});
  umask(umaskBefore);
  EXPECT_EQ(UmaskOf(board.BrokerPid()), 077);
  const std::string path = BrokerSocketPath(board.Dir());
  for (const std::string& made : {path, board.Path("lines.log"), board.Path("lines.lock"),
                                  board.Path("ssh_host_ed25519_key")})
    EXPECT_EQ(ModeOf(made), 0600u) << made;
  EXPECT_EQ(ModeOf(path.substr(0, path.rfind('/'))), 0700u);

  if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  // The other user reaches the socket (root's file access kept) but connects as itself.
  pid_t child = fork();
  if (child == 0) {
    if (seteuid(65534) != 0) _exit(3);
    setfsuid(0);
    int fd = ConnectBroker(path);
    if (fd < 0) _exit(4);
    SendMessage(fd, "node 9 telnet:127.0.0.1:" + std::to_string(board.Port()) + " idle");
    usleep(500 * 1000);
    _exit(0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(LogShows(board, "lines.log", "refused a node of another user (65534)"));
  EXPECT_EQ(board.ReadyCount("9"), 0);
  TestCaller caller(board.Port());
  EXPECT_TRUE(caller.WaitFor("[Node #1]"));
}

TEST(LineBroker, APortMapValueNobodyKnowsStopsTheNodeAndTheBrokerWithAMessage) {
  for (const char* value : {"gopher:127.0.0.1:5000", "telnet:127.0.0.1:99999", "ssh"}) {
    SCOPED_TRACE(value);
    TestBoard board;
    board.SetSetting("COM2", value);
    NodeProcess& node = board.StartNode({"NODE1"}, TOLVAN_BINARY, 2000);
    const std::string named = std::string("COM2 = ") + value;
    EXPECT_EQ(node.Wait(5000), 2);
    EXPECT_TRUE(Contains(node.Errors(), named)) << node.Errors();
    ASSERT_TRUE(board.Lines());
    EXPECT_EQ(board.Lines()->Wait(5000), 2);
    EXPECT_TRUE(Contains(board.Lines()->Errors(), named)) << board.Lines()->Errors();
  }
}

// A log-off drops a network line at once, without the modem's escape: the caller has had the
// last words first, and the node takes the next caller.
TEST(LineBroker, ACallerWhoLogsOffHasTheLastWordsAndTheNodeTakesTheNext) {
  TestBoard board;
  AddUser(board, 1, "Jane Doe", "SECRET7");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  ASSERT_TRUE(LogOn(caller, "1", "SECRET7"));
  ASSERT_TRUE(LogOffFromMainMenu(caller));
  EXPECT_TRUE(Contains(caller.Transcript(), "Click! ]"));
  TestCaller next(board.Port());
  EXPECT_TRUE(next.WaitFor(kBannerEnd));
}

// `cd DIR && tolvan`: the first node finds no broker and starts one, detached from itself, that
// serves the board's next node too (which starts none) and outlives the first.
TEST(LineBroker, TheFirstNodeStartsTheBoardsBrokerWhichOutlivesIt) {
  pid_t broker = 0;
  int brokerFd = -1;
  {
    TestBoard board;
    board.WithoutLines();
    const mode_t umaskBefore = umask(0);
    NodeProcess& first = board.StartNode({"NODE1"});
    umask(umaskBefore);
    ASSERT_TRUE(board.WaitReady("1", 0, 10000, &first)) << board.Read("lines.err");
    broker = board.BrokerPid();
    ASSERT_GT(broker, 0);
    EXPECT_EQ(ModeOf(board.Path("lines.err")), 0600u);
    EXPECT_EQ(UmaskOf(broker), 077);
    brokerFd = static_cast<int>(syscall(SYS_pidfd_open, broker, 0));
    EXPECT_NE(getsid(broker), getsid(first.Pid()));  // a session of its own
    EXPECT_TRUE(LogShows(board, "node1.log", "(process " + std::to_string(broker) + ","));
    TestCaller caller(board.Port());
    ASSERT_TRUE(caller.WaitFor(kBannerEnd));
    EXPECT_EQ(NodeInBanner(caller.Transcript()), "1");
    caller.Close();

    first.Stop();
    NodeProcess& second = board.StartNode({"NODE2"});
    ASSERT_TRUE(board.WaitReady("2", 0, 10000, &second));
    EXPECT_EQ(board.BrokerPid(), broker);
    TestCaller next(board.Port());
    ASSERT_TRUE(next.WaitFor(kBannerEnd));
    EXPECT_EQ(NodeInBanner(next.Transcript()), "2");
    EXPECT_FALSE(Contains(board.Read("node2.log"), "-Line broker started"));
  }
  // The board's end takes the broker along: a test leaves none behind.
  pollfd ended{brokerFd, POLLIN, 0};
  EXPECT_EQ(poll(&ended, 1, 5000), 1);
  close(brokerFd);
}

// A broker a node starts keeps its log lines in lines.log: lines.err gets its errors alone
// (here a setting it leaves out).
TEST(LineBroker, ABrokerANodeStartsWritesOnlyItsErrorsToLinesErr) {
  TestBoard board;
  board.WithoutLines();
  board.SetSetting("proxyFrom", "COM1=nowhere");
  NodeProcess& node = board.StartNode({"NODE1"});
  ASSERT_TRUE(board.WaitReady("1", 0, 10000, &node)) << board.Read("lines.err");
  EXPECT_EQ(board.Read("lines.err"), "tolvan-lines: proxyFrom: \"nowhere\" is no IP address\n");
}

// A node whose service manager starts the broker starts none, and its log says none runs.
TEST(LineBroker, ANodeLeftToItsServiceManagerStartsNoBrokerAndSaysNoneRuns) {
  TestBoard board;
  board.WithoutLines();
  board.StartNode({"NODE1", "--no-broker-start"});
  EXPECT_TRUE(LogShows(board, "node1.log", "-No line broker yet"));
  EXPECT_EQ(board.BrokerPid(), 0);
}

}  // namespace
}  // namespace tolvan::test

// RLogin both ways: a stock rlogin client calls the board's rlogin: line and, with the account's
// name in its handshake, is asked only for the password; one board's rlogin door takes its
// caller to another board's rlogin: line and back when the far board hangs up, or back in a
// moment when the far host does not answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/tmux_driver.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

using namespace std::string_literals;

// Owns a descriptor for the length of a test.
struct FdScope {
  ~FdScope() {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
};

// COM1 of the board becomes an RLogin line on a port of its own; its port is returned.
int RloginLine(TestBoard& board) {
  const int port = FreePort();
  board.SetSetting("COM1", "rlogin:127.0.0.1:" + std::to_string(port));
  return port;
}

TEST(Rlogin, AStockClientNamesTheAccountAndIsAskedOnlyForItsPassword) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux missing";
  TestBoard board;
  AddUser(board, 1, "Ada Lovelace", "ENGINE");
  const int port = RloginLine(board);
  board.StartNode({"NODE1"});
  TmuxDriver client({"rlogin", "-l", "Ada Lovelace", "-p", std::to_string(port), "127.0.0.1"},
                    {.term = "ansi"});
  ASSERT_TRUE(client.WaitFor("[Hit Enter]", 10000)) << client.Capture();
  client.SendKeys("Enter");
  ASSERT_TRUE(client.WaitFor("Press Any Key", 10000)) << client.Capture();
  client.SendText("x");
  ASSERT_TRUE(client.WaitFor("Password", 10000)) << client.Capture();
  EXPECT_TRUE(client.WaitFor("Ada Lovelace"));
  client.SendText("engine");
  client.SendKeys("Enter");
  ASSERT_TRUE(client.WaitFor("Press Any Key", 10000)) << client.Capture();  // LOGON
  EXPECT_TRUE(LogShows(board, "node1.log", "Username -> 'Ada Lovelace' <- From RLogin"))
      << board.Read("node1.log");
  EXPECT_TRUE(LogShows(board, "node1.log", "-Line: RLogin From 127.0.0.1"));
  EXPECT_FALSE(LogShows(board, "node1.log", "Wrong Password"));
}

// A name in the handshake that is no account proves nothing and skips nothing.
TEST(Rlogin, ANameThatIsNoAccountGetsTheNormalLogOn) {
  TestBoard board;
  const int port = RloginLine(board);
  board.StartNode({"NODE1"});
  RawCaller caller(port);
  caller.Press("\0root\0Nobody Here\0ansi/38400\0"s);
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
  ASSERT_TRUE(caller.WaitFor("[Name/User #]")) << caller.Transcript();
  caller.Type("Nobody Here");
  caller.Enter();
  ASSERT_TRUE(PassPause(caller));  // NEWYESNO
  ASSERT_TRUE(caller.WaitFor("Your Name Was Not Found!")) << caller.Transcript();
  EXPECT_FALSE(LogShows(board, "node1.log", "<- From RLogin"));
}

// Door R of the first board is the second board's RLogin line: Jane, an account on both, gets
// the far board's password question, logs off there and is back at the first board's doors.
TEST(Rlogin, ADoorTakesTheCallerToAnotherBoardAndBack) {
  TestBoard far;
  AddUser(far, 1, "Jane Doe", "FARPASS");
  const int farPort = RloginLine(far);
  far.StartNode({"NODE1"});
  TestBoard board;
  board.Write("doors.cnf", board.Read("doors.cnf") +
                               "\n[R]\nkind = rlogin\nhost = 127.0.0.1\nport = " +
                               std::to_string(farPort) + "\nclientUser = tolvan\n");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
  ASSERT_TRUE(Apply(caller, Applicant{}) && ReachMainMenu(caller, true));
  ASSERT_TRUE(EnterDoor(caller, "r"));
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller)) << caller.Transcript();
  ASSERT_TRUE(caller.WaitFor("[Password]"));
  caller.Type("farpass");
  caller.Enter();
  ASSERT_TRUE(ReachMainMenu(caller, false)) << caller.Transcript();
  caller.Type("g");
  ASSERT_TRUE(caller.WaitFor("Are You Sure? [Y/n] "));
  caller.Type("y");
  ASSERT_TRUE(caller.WaitFor("] Minutes In Door.", 15000)) << caller.Transcript();
  ASSERT_TRUE(AnswerDoorPassword(caller, "secret7"));
  ASSERT_TRUE(caller.WaitFor("Door #"));
  EXPECT_TRUE(LogShows(far, "node1.log", "Username -> 'Jane Doe' <- From RLogin"));
}

// A host that never answers the connection (here a listening socket whose one place is taken,
// so the kernel drops what comes) is given up after doorConnectSeconds rather than minutes
// later: the caller is told and back at the doors, and the node log says why.
TEST(Rlogin, ADoorWhoseHostDoesNotAnswerIsGivenUp) {
  const int port = FreePort();
  FdScope deaf{ListenTcp({"127.0.0.1", port}, 0)};
  FdScope filler{ConnectTcp({"127.0.0.1", port})};
  ASSERT_GE(filler.fd, 0);
  TestBoard board;
  board.SetSetting("doorConnectSeconds", "1");
  board.Write("doors.cnf",
              board.Read("doors.cnf") +
                  "\n[R]\nkind = rlogin\nhost = 127.0.0.1\nport = " + std::to_string(port) + "\n");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
  ASSERT_TRUE(Apply(caller, Applicant{}) && ReachMainMenu(caller, true));
  ASSERT_TRUE(EnterDoor(caller, "r"));
  ASSERT_TRUE(caller.WaitFor("The Door's Host Does Not Answer. Please Try Again Later!", 20000))
      << caller.Transcript();
  EXPECT_FALSE(Contains(caller.Transcript(), "The Door Ended With An Error"));
  ASSERT_TRUE(AnswerDoorPassword(caller, "secret7"));
  ASSERT_TRUE(caller.WaitFor("Door #"));
  EXPECT_TRUE(LogShows(board, "node1.log",
                       "[!] Door [R] At [127.0.0.1:" + std::to_string(port) +
                           "]: No Answer To The Connection In 1 s"))
      << board.Read("node1.log");
}

}  // namespace
}  // namespace tolvan::test

// RLogin both ways: a stock rlogin client calls the board's rlogin: line and, with the account's
// name in its handshake, is asked only for the password; one board's rlogin door takes its
// caller to another board's rlogin: line and back when the far board hangs up.
#include <gtest/gtest.h>

#include <string>

#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/tmux_driver.h"

namespace tolvan::test {
namespace {

using namespace std::string_literals;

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
  board.Write("doors.cnf", board.Read("doors.cnf") + "\n[R]\nkind = rlogin\nhost = 127.0.0.1\nport = " +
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

}  // namespace
}  // namespace tolvan::test

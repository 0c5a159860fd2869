// node<n>.dat, through which other nodes see who is online, goes at every end of a call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/tmux_driver.h"

namespace tolvan::test {
namespace {

// Proves that a node takes its node1.dat away however the call ends: by time-out, lost carrier,
// the error trap or the sysop's key. Each case first sees the file while the caller is logged on,
// since a file that was never written would also count as gone. Then it ends the call and polls
// with WaitGone, because the node is a process of its own and may delete the file a little after
// the line drops.
bool Exists(const TestBoard& board, const std::string& file) {
  return std::filesystem::exists(board.Path(file));
}

// Looks every 50 ms, 200 times over about ten seconds, and gives false if the file was there each
// time.
bool WaitGone(const TestBoard& board, const std::string& file) {
  for (int waited = 0; waited < 10000; waited += 50) {
    if (!Exists(board, file)) return true;
    usleep(50 * 1000);
  }
  return false;
}

// One way for a call to end: the name for the failure trace, the idle limit as the text written to
// the configuration, and the step that ends the call or waits for its end.
struct Ending {
  const char* name;
  const char* inactivitySeconds;
  std::function<void(TestBoard&, TestCaller&)> end;
};

TEST(NodeFile, GoesWhenTheCallEndsAnyWay) {
  const Ending endings[] = {
      {"time-out", "2",
       [](TestBoard& board, TestCaller& caller) {
         // The caller just stays silent; the limit of two seconds runs out well within the wait.
         EXPECT_TRUE(caller.WaitClosed(15000));
         EXPECT_TRUE(LogShows(board, "node1.log", "---------> Caller Terminated At "));
       }},
      {"carrier loss", "300",
       [](TestBoard& board, TestCaller& caller) {
         // The limit of 300 seconds in this case keeps the time-out from ending the call first.
         caller.Close();
         EXPECT_TRUE(LogShows(board, "node1.log", "[***] Carrier Has Been Lost! [***]"));
       }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    // A fresh board for each ending, so neither the log nor the node file of the one before can
    // satisfy a check.
    TestBoard board;
    board.SetSetting("inactivitySeconds", ending.inactivitySeconds);
    AddUser(board, 1, "Ann Lee", "SECRET7");
    board.StartNode({"NODE1"});
    TestCaller caller(board.Port());
    ASSERT_TRUE(PassBanner(caller));
    ASSERT_TRUE(PassDetection(caller));
    ASSERT_TRUE(LogOn(caller, "Ann Lee", "SECRET7"));
    ASSERT_TRUE(Exists(board, "node1.dat"));
    ending.end(board, caller);
    EXPECT_TRUE(WaitGone(board, "node1.dat"));
  }
}

// A failure at the log-on's end, after the node file was written, goes to the error trap.
TEST(NodeFile, GoesWhenTheErrorTrapRestartsTheNode) {
  TestBoard board;
  AddUser(board, 1, "Ann Lee", "SECRET7");
  std::filesystem::remove(board.Path("data/status.dat"));
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  // The log-on is typed out here because it breaks off before the main menu.
  ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
  caller.Type("Ann Lee");
  caller.Enter();
  ASSERT_TRUE(caller.WaitFor("[Password]"));
  caller.Type("SECRET7");
  caller.Enter();
  ASSERT_TRUE(PassPause(caller));  // LOGON
  ASSERT_TRUE(caller.WaitFor("[ A Critical Error Has Occurred! ]"));
  // The node is still at the pause after the error message, so the file has to be there yet; it
  // goes with the restart.
  ASSERT_TRUE(Exists(board, "node1.dat"));
  ASSERT_TRUE(PassPause(caller));
  EXPECT_TRUE(caller.WaitClosed(15000));
  EXPECT_TRUE(WaitGone(board, "node1.dat"));
}

// F5 on the sysop's keyboard kicks the caller off.
TEST(NodeFile, GoesWhenTheSysopKicksTheCallerOff) {
  // The key must come from the sysop's own keyboard, which takes a real terminal.
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  TestBoard board;
  AddUser(board, 1, "Ann Lee", "SECRET7");
  board.StartLines();  // the node on the terminal takes its callers from it
  TmuxDriver tmux({TOLVAN_BINARY, "NODE1"}, {.workDir = board.Dir()});
  ASSERT_TRUE(tmux.WaitFor("Waiting For Calls..", 10000)) << tmux.Capture();
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  ASSERT_TRUE(LogOn(caller, "Ann Lee", "SECRET7"));
  ASSERT_TRUE(Exists(board, "node1.dat"));
  tmux.SendKeys("F5");
  EXPECT_TRUE(caller.WaitClosed(15000));
  EXPECT_TRUE(LogShows(board, "node1.log", ")( Displayed [KICKOFF.ANS] )("));
  EXPECT_TRUE(WaitGone(board, "node1.dat"));
}

}  // namespace
}  // namespace tolvan::test

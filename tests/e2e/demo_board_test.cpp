// The demo board as shipped: two nodes on one telnet port serving two callers at once, and the
// sysop acting on a call from the node's own terminal.
#include <gtest/gtest.h>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/tmux_driver.h"

namespace tolvan::test {
namespace {

bool SignUp(TestCaller& caller, const std::string& name) {
  return PassBanner(caller) && PassDetection(caller) &&
         Apply(caller, Applicant{.name = name}) && ReachMainMenu(caller, true);
}

TEST(DemoBoard, TwoNodesOnOnePortServeTwoCallersAtOnce) {
  TestBoard board;
  board.StartNode({"NODE1"});
  board.StartNode({"NODE2"});
  TestCaller first(board.Port());
  ASSERT_TRUE(SignUp(first, "First Caller"));
  TestCaller second(board.Port());
  ASSERT_TRUE(SignUp(second, "Second Caller"));
  // Each reached its own node, and each sees the other on the who's-online list.
  bool firstOnNode1 = Contains(first.Transcript(), "[Node #1])");
  EXPECT_NE(firstOnNode1, Contains(second.Transcript(), "[Node #1])"));
  second.Type("w");
  ASSERT_TRUE(second.WaitFor("Users Online"));
  ASSERT_TRUE(second.WaitFor(kMainPrompt));
  EXPECT_TRUE(Contains(second.Transcript(), "First Caller"));
  EXPECT_TRUE(Contains(second.Transcript(), "Second Caller"));
  // The board's main menu screen lists the commands.
  first.Type("?");
  ASSERT_TRUE(first.WaitFor(kMainPrompt));
  EXPECT_TRUE(Contains(board.Read(firstOnNode1 ? "node1.log" : "node2.log"),
                       ")( Displayed [MAINMENU.ANS] )("));
  EXPECT_TRUE(LogOffFromMainMenu(first));
  EXPECT_TRUE(LogOffFromMainMenu(second));
}

TEST(DemoBoard, TheSysopKicksACallerOffWithF5) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  TestBoard board;
  board.StartLines();  // the node on the terminal takes its callers from it
  TmuxDriver tmux({TOLVAN_BINARY, "NODE1"}, {.workDir = board.Dir()});
  ASSERT_TRUE(tmux.WaitFor("Waiting For Calls..", 10000)) << tmux.Capture();
  TestCaller caller(board.Port());
  ASSERT_TRUE(SignUp(caller, "Kicked Caller"));
  // The call is mirrored on the sysop's screen, with the status bar at the bottom.
  ASSERT_TRUE(tmux.WaitFor("[Kicked Caller]", 5000)) << tmux.Capture();
  tmux.SendKeys("F5");
  EXPECT_TRUE(caller.WaitClosed());
  EXPECT_TRUE(Contains(board.Read("node1.log"), ")( Displayed [KICKOFF.ANS] )("));
  EXPECT_TRUE(Contains(board.Read("node1.log"), "---------> Caller Terminated At "));
  // The node recycled to its console.
  EXPECT_TRUE(tmux.WaitFor("Waiting For Calls..", 10000)) << tmux.Capture();
}

}  // namespace
}  // namespace tolvan::test

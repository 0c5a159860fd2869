// The node program for real: start-up, the console, the modem dialog with a telnet caller,
// carrier loss, the idle time-out, a missing configuration and the error trap.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/tmux_driver.h"

namespace tolvan::test {
namespace {

// Runs the node program as a process and judges it from outside, by what the caller receives, what
// the logs say, how the process exits and what its terminal shows. Each test prepares its board's
// files first and starts the node afterwards, except where a file is removed on purpose between
// two calls. Tests that go on to another call show that the node is back in service after the one
// before.
TEST(NodeLifecycle, AnswersATelnetCallerWithTheModemDialog) {
  TestBoard board;
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(caller.WaitFor("(Connected At [9600] To Tolvan! v1.3)"));
  ASSERT_TRUE(caller.WaitFor("(Welcome To Tolvan Demo BBS [Node #1])"));
  ASSERT_TRUE(caller.WaitFor("...[Hit Enter]..."));
  std::string log = board.Read("node1.log");
  EXPECT_TRUE(Contains(log, "\xB3 System Booted/Waiting For Call At "));
  EXPECT_TRUE(Contains(log, "\xFE Incoming Call At ["));
  EXPECT_TRUE(Contains(log, "] ... Modem (2) Modem (17)\r\n"));
  EXPECT_TRUE(Contains(log, ">*> Caller Online :9600: ["));
  // The banner line is centred on the 80 columns.
  std::string banner = "(Connected At [9600] To Tolvan! v1.3)";
  // The banner has 37 characters, so (80 - 37) / 2 puts 21 blanks before it.
  EXPECT_TRUE(Contains(caller.Transcript(), std::string((80 - banner.size()) / 2, ' ') + banner));
  caller.Enter();
  EXPECT_TRUE(caller.WaitFor("[ANSI AutoDetect...]"));
}

TEST(NodeLifecycle, ACallerWhoHangsUpIsLoggedAndTheNodeAnswersTheNext) {
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    TestCaller first(board.Port());
    ASSERT_TRUE(first.WaitFor("...[Hit Enter]..."));
    first.Close();
  }
  ASSERT_TRUE(LogShows(board, "node1.log", "[***] Carrier Has Been Lost! [***]"));
  // The node has to finish with the lost call before it can answer, so this caller gets more time
  // to connect.
  TestCaller second(board.Port(), {.connectTimeoutMs = 15000});
  EXPECT_TRUE(second.WaitFor("...[Hit Enter]...", 15000));
  // A plain read is enough: the second caller has been answered, so the first call's end is
  // already in the log.
  EXPECT_TRUE(Contains(board.Read("node1.log"), "> Call Ended At "));
}

TEST(NodeLifecycle, AnIdleCallerIsTimedOut) {
  TestBoard board;
  board.SetSetting("inactivitySeconds", "1");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(caller.WaitFor("...[Hit Enter]..."));
  // The caller sends nothing and does not hang up, so it is the node that must close the line.
  EXPECT_TRUE(caller.WaitClosed(15000));
  EXPECT_TRUE(LogShows(board, "node1.log", ")( Displayed [TIMEDOUT.ASC] )("));
  EXPECT_TRUE(LogShows(board, "node1.log", "---------> Caller Terminated At "));
}

TEST(NodeLifecycle, AMissingConfigurationStopsTheNode) {
  TestBoard board;
  std::filesystem::remove(board.Path("tolvan.cnf"));
  NodeProcess& node = board.StartNode({"NODE1"});
  // The result is empty if the node is still running after ten seconds, which is why it is
  // asserted before it is read.
  std::optional<int> status = node.Wait(10000);
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  EXPECT_TRUE(Contains(node.Errors(), "Error, File 'TOLVAN.CNF' Is Missing!"));
}

TEST(NodeLifecycle, TheConsoleShowsLiveValuesOnTheTerminal) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  TestBoard board;
  // A known last caller is put in the file before the start, so finding that name on the console
  // shows that it was read from there and is no fixed text.
  board.Write("data/status.dat", "Old Caller/10:00:00\r\n 12\r\n 34\r\n 5\r\n12-21-2026\r\n");
  board.StartLines();  // the node on the terminal takes its callers from it
  TmuxDriver tmux({TOLVAN_BINARY, "NODE1"}, {.workDir = board.Dir()});
  ASSERT_TRUE(tmux.WaitFor("Waiting For Calls..", 10000)) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_TRUE(Contains(screen, "[ System Status ]"));
  EXPECT_TRUE(Contains(screen, "Active Node Is #1"));
  EXPECT_TRUE(Contains(screen, "Old Caller/10:00:00"));
  EXPECT_TRUE(Contains(screen, "C)hat Toggle"));
  EXPECT_TRUE(Contains(screen, "[0,0,0,0]"));
  tmux.SendKeys("Escape");
  // It starts at -1, so zero can only come from the node's exit. The loop looks up to 100 times at
  // 50 ms, about five seconds.
  int status = -1;
  for (int i = 0; i < 100 && !tmux.Exited(&status); ++i) usleep(50 * 1000);
  EXPECT_EQ(status, 0);
  // The closing banner stays on the terminal once the console has given it back.
  screen = tmux.Capture();
  EXPECT_TRUE(Contains(screen, "Tolvan! BBS System - Version 1.3 Alpha")) << screen;
  EXPECT_TRUE(Contains(screen, "Node #1 Is Now Off-Line")) << screen;
  EXPECT_TRUE(Contains(screen, "\u2554")) << screen;  // the double-line frame
}

TEST(NodeLifecycle, AnUnexpectedFileFailureIsTrappedAndTheNodeRestarts) {
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(PassBanner(caller));
    ASSERT_TRUE(PassDetection(caller));
    // The applicant's default values create the account of Jane Doe that logs on below. This first
    // call also shows that the node works while the counters are there.
    ASSERT_TRUE(Apply(caller, Applicant{}));
    ASSERT_TRUE(ReachMainMenu(caller, true));
    ASSERT_TRUE(LogOffFromMainMenu(caller));
  }
  // The system counters vanish while the next caller logs on.
  std::filesystem::remove(board.Path("data/status.dat"));
  TestCaller caller(board.Port(), {.connectTimeoutMs = 15000});
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  caller.WaitFor("[Name/User #]");
  caller.Type("Jane Doe");
  caller.Enter();
  caller.WaitFor("[Password]");
  caller.Type("SECRET7");
  caller.Enter();
  // The failure comes only after this screen: name and password are accepted without the counters.
  ASSERT_TRUE(PassPause(caller));  // the LOGON screen
  ASSERT_TRUE(caller.WaitFor("[ A Critical Error Has Occurred! ]"));
  ASSERT_TRUE(caller.WaitFor("[File Not Found]  ["));
  ASSERT_TRUE(PassPause(caller));
  std::string errors = board.Read("error.log");
  EXPECT_TRUE(Contains(errors, "In (User Login) [File Not Found]  [")) << errors;
  // The entry is closed with a line break, so the next one would start on a line of its own.
  EXPECT_EQ(errors.substr(errors.size() - 2), "\r\n");
  EXPECT_TRUE(Contains(board.Read("node1.log"), "In (User Login) [File Not Found]  ["));
  // The node restarted: it hangs up and takes the next call.
  EXPECT_TRUE(caller.WaitClosed(15000));
  // A further caller reaching the banner shows that the trap ended the call and not the node.
  TestCaller next(board.Port(), {.connectTimeoutMs = 15000});
  EXPECT_TRUE(next.WaitFor("...[Hit Enter]...", 15000));
}

}  // namespace
}  // namespace tolvan::test

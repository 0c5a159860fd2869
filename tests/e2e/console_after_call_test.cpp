// The sysop's console around the end of a call and at quit, on a real terminal (tmux).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "harness/count_text.h"
#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/tmux_driver.h"

namespace tolvan::test {
namespace {

bool WaitForBoot(const TestBoard& board, int boots) {
  for (int waited = 0; waited < 15000; waited += 50) {
    if (Count(board.Read("node1.log"), "System Booted/Waiting For Call At") >= boots) return true;
    usleep(50 * 1000);
  }
  return false;
}

// The row of the Modem Status box that holds the replies.
std::string ReplyRow(TmuxDriver& tmux) {
  std::string screen = tmux.Capture();
  size_t start = 0;
  for (int row = 1; row < 23 && start != std::string::npos; ++row)
    start = screen.find('\n', start) + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}

// A call the node hangs up itself (an idle caller timed out) sends the modem's escape and
// ATH0; their replies are no part of the next initialisation's display.
TEST(ConsoleAfterCall, TheModemStatusBoxShowsOnlyTheInitialisationReplies) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  TestBoard board;
  board.SetSetting("inactivitySeconds", "1");
  board.StartLines();  // the node on the terminal takes its callers from it
  TmuxDriver tmux({TOLVAN_BINARY, "NODE1"}, {.workDir = board.Dir()});
  ASSERT_TRUE(tmux.WaitFor("Waiting For Calls..", 10000)) << tmux.Capture();
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(caller.WaitFor("...[Hit Enter]..."));
    ASSERT_TRUE(caller.WaitClosed(15000));
  }
  ASSERT_TRUE(LogShows(board, "node1.log", "---------> Caller Terminated At "));
  ASSERT_TRUE(WaitForBoot(board, 2));
  ASSERT_TRUE(tmux.WaitFor("Waiting For Calls..", 10000)) << tmux.Capture();
  const std::string row = ReplyRow(tmux);
  EXPECT_TRUE(Contains(row, "[0,0,0,0]")) << row;
  EXPECT_FALSE(Contains(row, "[0,0,0,0,")) << row;
}

// The notice is up on the console while the sysop's after-call program runs.
TEST(ConsoleAfterCall, TheCarrierLossNoticeStaysWhileTheAfterCallProgramRuns) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  TestBoard board;
  // LOGOFF (the demo board runs it after every call) holds until the test releases it.
  board.Write("bin/LOGOFF",
              "#!/bin/sh\ni=0\nwhile [ ! -f release ] && [ $i -lt 150 ]; do sleep 0.1; "
              "i=$((i+1)); done\n");
  std::filesystem::permissions(board.Path("bin/LOGOFF"), std::filesystem::perms::owner_all);
  board.StartLines();  // the node on the terminal takes its callers from it
  TmuxDriver tmux({TOLVAN_BINARY, "NODE1"}, {.workDir = board.Dir()});
  ASSERT_TRUE(tmux.WaitFor("Waiting For Calls..", 10000)) << tmux.Capture();
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(caller.WaitFor("...[Hit Enter]..."));
  }
  EXPECT_TRUE(tmux.WaitFor("[***] Carrier Has Been Lost! [***]", 10000)) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitFor("Recycling System...")) << tmux.Capture();
  board.Write("release", "");
  EXPECT_TRUE(WaitForBoot(board, 2));
}

}  // namespace
}  // namespace tolvan::test

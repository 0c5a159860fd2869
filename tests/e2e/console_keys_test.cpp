// The node's console keys on a terminal whose keys send sequences the terminfo entry does
// not list: tmux under TERM=xterm-256color sends Home and End as ESC [ 1 ~ and ESC [ 4 ~.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "harness/count_text.h"
#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/tmux_driver.h"

namespace tolvan::test {
namespace {

constexpr const char* kWaiting = "Waiting For Calls..";
constexpr const char* kFirstPage = "Lines 1-23 Of";

// The viewer's title row.
std::string TitleRow(TmuxDriver& tmux) {
  std::string screen = tmux.Capture();
  return screen.substr(0, screen.find('\n'));
}

bool WaitForTitle(TmuxDriver& tmux, bool firstPage) {
  for (int waited = 0; waited < 5000; waited += 50) {
    std::string title = TitleRow(tmux);
    if (Contains(title, "Node Log") && Contains(title, kFirstPage) == firstPage) return true;
    usleep(50 * 1000);
  }
  return false;
}

TEST(ConsoleKeys, HomeEndAndUnusedKeysNeitherQuitTheNodeNorLeaveTheLogViewer) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  TestBoard board;
  std::string log;
  for (int i = 1; i <= 60; ++i) log += "Earlier line " + std::to_string(i) + "\r\n";
  board.Write("node1.log", log);
  TmuxDriver tmux({TOLVAN_BINARY, "NODE1"}, {.workDir = board.Dir(), .term = "xterm-256color"});
  ASSERT_TRUE(tmux.WaitFor(kWaiting, 10000)) << tmux.Capture();

  // At the waiting console: none of these is Escape. The viewer opening afterwards shows
  // the node took them all and is still waiting.
  for (const char* key : {"Home", "End", "IC", "DC", "F11"}) tmux.SendKeys(key);
  tmux.SendText("s");
  ASSERT_TRUE(WaitForTitle(tmux, false)) << tmux.Capture();
  EXPECT_FALSE(tmux.Exited());
  EXPECT_EQ(Count(board.Read("node1.log"), "System Booted/Waiting For Call At"), 1);

  // In the viewer Home and End go to the first and the last page; the others do nothing.
  tmux.SendKeys("Home");
  ASSERT_TRUE(WaitForTitle(tmux, true)) << tmux.Capture();
  for (const char* key : {"IC", "DC", "F11"}) tmux.SendKeys(key);
  tmux.SendKeys("End");
  ASSERT_TRUE(WaitForTitle(tmux, false)) << tmux.Capture();

  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitFor(kWaiting)) << tmux.Capture();
  EXPECT_FALSE(Contains(tmux.Capture(), "Off-Line"));
  tmux.SendKeys("Escape");
  int status = -1;
  for (int i = 0; i < 100 && !tmux.Exited(&status); ++i) usleep(50 * 1000);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Contains(tmux.Capture(), "Node #1 Is Now Off-Line"));
}

}  // namespace
}  // namespace tolvan::test

/*
 * Checks the scrolling arithmetic on its own, then the two ways to read the node's log: the
 * listing sent down the line and the full-screen browser on the console. The tests fill the log
 * and queue the keys before the viewer starts; callbacks between the keys catch the browser's
 * screen, which is cleared when it ends.
 */
#include "sysop/node_log_view.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "sysop/sysop_bench.h"

namespace tolvan::test {
namespace {

// The top line is held between 0 and count - 23: from 70 a page down would give 93, but 100 lines
// allow 77 at most. A log of 10 lines fits on one page and stays at 0.
TEST(NodeLogView, ScrollingStaysInsideTheLog) {
  struct Case {
    int top, step, count, want;
  } cases[] = {
      {0, -1, 100, 0},  {0, 1, 100, 1},    {0, 23, 100, 23},  {70, 23, 100, 77},
      {77, 1, 100, 77}, {0, 100, 100, 77}, {5, -100, 100, 0}, {0, 5, 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrollTop(c.top, c.step, c.count, 23), c.want) << c.top << " " << c.step;
}

TEST(NodeLogView, TheSysopMenuListingPausesEvery23LinesAndEscapeEndsIt) {
  SysopBench b;
  for (int i = 1; i <= 30; ++i) b.node.WriteLog("entry " + std::to_string(i) + ".");
  b.CallerTypes("\x1b");
  ListNodeLog(b.node);
  std::string sent = b.Sent();
  EXPECT_TRUE(Has(sent, "entry 23.\r\n\r"));
  EXPECT_TRUE(Has(sent, "Press Any Key To Continue/[ESC] To End..."));
  EXPECT_FALSE(Has(sent, "entry 24."));

  b.CallerTypes(" ");
  ListNodeLog(b.node);
  sent = b.Sent();
  EXPECT_TRUE(Has(sent, "entry 30."));
  // A listing is logged too, so this one shows an entry the test did not write.
  EXPECT_TRUE(Has(sent, ">> Listed Callers Log"));
}

// A log written before its entries were escaped still reaches the sysop's terminal with its
// control bytes shown, not sent.
TEST(NodeLogView, ControlBytesInTheLogAreShownNotSent) {
  SysopBench b;
  // Appended straight to the file, since WriteLog would not leave the control bytes raw.
  AppendRecord(b.dir.path() + "/node1.log", "Username -> 'A\x1b[2JB\x07' <- Entered\r\n");
  ListNodeLog(b.node);
  const std::string sent = b.Sent();
  // Each control byte appears as '^' and the character 0x40 above it: 0x1B becomes "^[" and 0x07
  // "^G".
  EXPECT_TRUE(Has(sent, "Username -> 'A^[[2JB^G' <- Entered\r\n\r"));
  EXPECT_FALSE(Has(sent, "\x1b[2JB"));
  EXPECT_FALSE(Has(sent, "\x07"));
}

TEST(NodeLogView, TheConsoleBrowserStartsAtTheNewestPageAndScrollsBack) {
  SysopBench b;
  for (int i = 1; i <= 60; ++i) b.node.WriteLog("entry " + std::to_string(i) + ".");
  std::vector<std::string> firstRows;
  auto look = [&] { firstRows.push_back(b.console.screen.RowText(2)); };
  b.Then(look);
  b.SysopPresses(keys::kPageUp);
  b.Then(look);
  b.SysopPresses(keys::kHome);
  b.Then(look);
  b.SysopPresses(std::string(1, keys::kEscape));
  BrowseNodeLog(b.node);
  ASSERT_EQ(firstRows.size(), 3u);
  // 60 entries after the node's own lines: the last page ends with entry 60.
  EXPECT_EQ(firstRows[2], "entry 1.");
  EXPECT_EQ(b.console.screen.RowText(1), "");
  EXPECT_TRUE(b.console.screen.CursorVisible());
  // A page holds 23 entries, so the last one runs from 38 to 60, and Page Up goes back 23 to entry
  // 15.
  EXPECT_EQ(firstRows[0], "entry 38.");
  EXPECT_EQ(firstRows[1], "entry 15.");
  EXPECT_TRUE(b.Sent().empty());
}

// No Escape is queued, so the waiting input alone must end the browser, and both its bytes must
// stay unread for the code that answers.
TEST(NodeLogView, ARingEndsTheBrowsingAndWaitsToBeAnswered) {
  SysopBench b;
  b.node.WriteLog("entry.");
  b.CallerTypes("2\r");  // the modem's RING
  BrowseNodeLog(b.node);
  EXPECT_EQ(b.line.input.size(), 2u);
}

}  // namespace
}  // namespace tolvan::test

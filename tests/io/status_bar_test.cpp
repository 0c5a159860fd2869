/*
 * Checks the bar on row 25 of the local screen, which is for the sysop alone and must not reach
 * the caller. A case fills in call, user and statistics fields, calls DrawStatusBar and reads the
 * row back. The bar has four modes, chosen by statusBarMode and stepped by CycleStatusBarMode.
 * Drawing must leave the cursor and colours as they were, because it can happen in the middle of
 * other output.
 */
#include "io/status_bar.h"

#include <gtest/gtest.h>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

// One drawing of the bar. The values that vary are fields here; the rest is the same for each case
// and is set in the loop.
struct BarCase {
  const char* name;
  int mode;
  std::string realName;
  bool mnp, tvx, chat;
  std::string row;
};

TEST(StatusBar, Modes) {
  const std::string chatAt74 = std::string(73, ' ');
  // The real name is shown only where it differs from the user name. The key help and system rows
  // are expected without a chat mark even though a chat request is pending.
  const std::vector<BarCase> cases = {
      {"caller", 0, "Ann Lee", false, false, false, "[Ann] (Ann Lee) [Town, ST] [2400] [20]"},
      {"same real name", 0, "Ann", true, true, false, "[Ann] [Town, ST] [2400] [20] [MNP] [TVX]"},
      {"details", 1, "Ann", false, false, false,
       "[Ann] [01-02-1970] (U/L: 3) (D/L: 12) [likes doors]"},
      {"key help", 2, "Ann", false, false, true,
       "[1]SysOp [2]+5 [3]-5 [4]Tggle [5]Kick [6]Chat On/Off [8]Edit [9]DOS [10]Chat"},
      {"system", 3, "Ann", false, false, true,
       "[System] [Users: 7 ] [Callers: 99 ] [Msgs: 40 ] [Tolvan 1.3 Alpha]"},
  };
  for (const BarCase& c : cases) {
    TestNode t;
    t.node.call.statusBarMode = c.mode;
    t.node.call.connectSpeed = "2400";
    t.node.call.errorCorrected = c.mnp;
    t.node.call.tvx = c.tvx;
    t.node.call.chatRequested = c.chat;
    t.node.user.userName = "Ann";
    t.node.user.realName = c.realName;
    t.node.user.cityState = "Town, ST";
    t.node.user.securityLevel = "20";
    t.node.user.birthDate = "01-02-1970";
    t.node.user.userNote = "likes doors";
    // The number texts carry a leading blank, and the bar shows exactly one blank before each
    // value.
    t.node.ext.uploadFilesText = " 3";
    t.node.ext.downloadFilesText = " 12";
    t.node.stats.totalUsers = " 7";
    t.node.stats.totalCallers = " 99";
    t.node.stats.totalMessages = " 40";
    DrawStatusBar(t.node);
    EXPECT_EQ(t.console.screen.RowText(25), c.row) << c.name;
    EXPECT_EQ(t.Sent(), "") << c.name;
  }
}

TEST(StatusBar, ChatRequestShowsInTheCallerModes) {
  for (int mode : {0, 1}) {
    TestNode t;
    t.node.call.statusBarMode = mode;
    t.node.call.chatRequested = true;
    DrawStatusBar(t.node);
    // Offset 73 is column 74, so the seven characters of the mark end exactly in column 80.
    EXPECT_EQ(t.console.screen.RowText(25).substr(73), "[Chat!]") << mode;
  }
}

// "[Chat!]" ends in column 80: nothing of it may stay once the bar no longer shows it.
TEST(StatusBar, TheChatMarkLeavesNothingBehind) {
  // This text is 76 characters long, while the mark covers columns 74 to 80. Without blanking the
  // rest of the row, "at!]" would stay visible in columns 77 to 80.
  const std::string keyHelp =
      "[1]SysOp [2]+5 [3]-5 [4]Tggle [5]Kick [6]Chat On/Off [8]Edit [9]DOS [10]Chat";
  TestNode t;
  t.node.call.chatRequested = true;
  DrawStatusBar(t.node);
  for (int mode : {1, 2}) {
    CycleStatusBarMode(t.node);
    DrawStatusBar(t.node);
    ASSERT_EQ(t.node.call.statusBarMode, mode);
  }
  EXPECT_EQ(t.console.screen.RowText(25), keyHelp);
  // Now the mode stays the same and only the request goes away, so the shorter row has to wipe the
  // mark by itself.
  t.node.call.statusBarMode = 0;
  DrawStatusBar(t.node);
  t.node.call.chatRequested = false;
  DrawStatusBar(t.node);
  EXPECT_EQ(t.console.screen.RowText(25).find("t!]"), std::string::npos);
  EXPECT_EQ(t.console.screen.Row(), 1);
}

TEST(StatusBar, LeavesTheCursorAndColoursAlone) {
  TestNode t;
  ScreenModel& screen = t.console.screen;
  // Any position and colour away from the defaults will do: a bar that failed to put them back
  // would show up in the checks below.
  screen.MoveTo(7, 12);
  screen.SetForeground(13);
  DrawStatusBar(t.node);
  EXPECT_EQ(screen.Row(), 7);
  EXPECT_EQ(screen.Column(), 12);
  EXPECT_EQ(screen.Foreground(), 13);
  EXPECT_EQ(screen.Background(), 0);

  t.node.call.statusBarSuspended = true;
  // The bar drawn above is still on the row, so it is wiped first; a suspended bar must then leave
  // the row empty.
  screen.ClearRow(25);
  DrawStatusBar(t.node);
  EXPECT_EQ(screen.RowText(25), "");
}

TEST(StatusBar, ControlBytesStayOnTheRow) {
  TestNode t;
  t.node.user.userName = "A\r\nB";
  DrawStatusBar(t.node);
  // Carriage return and line feed each become one blank, which gives the two between A and B. If
  // the line feed were obeyed on the bottom row, the screen would move and text would appear on
  // row 24.
  EXPECT_EQ(t.console.screen.RowText(25).substr(0, 6), "[A  B]");
  EXPECT_EQ(t.console.screen.RowText(24), "");
}

TEST(StatusBar, CycleReturnsToTheFirstMode) {
  TestNode t;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    CycleStatusBarMode(t.node);
    seen.push_back(t.node.call.statusBarMode);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
}

}  // namespace
}  // namespace tolvan::test

/*
 * Checks the system stats screen, from the values held on the node to the rows on the local screen
 * and the text sent to a caller without ANSI. SystemStats waits for a key, so each test sets its
 * values first and hangs a handler on the idle line that supplies the key; where rows are checked,
 * it copies the screen before doing so. The count of today's calls is not among the stats: it
 * comes from the lines of the callers file.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "harness/screen_rows.h"
#include "harness/test_node.h"
#include "menu/main_menu.h"

namespace tolvan::test {
namespace {

// Three lines of 78 columns: the frame with the title, the column names and the rule. They are no
// callers, so a file of five lines gives a count of 2.
const std::string kHeadings =
    "\xc9\xcd" + std::string(25, '\xc4') + "\xcd[ Todays Caller List ]\xcd" +
    std::string(25, '\xc4') + "\xcd\xbb\r\n" +
    "\xb3      [User Name]                    [City, State]            [Baud] [Time] \xb3\r\n" +
    "\xc0" + std::string(76, '\xcd') + "\xd9\r\n";

class SystemStatsTest : public ::testing::Test {
 protected:
  SystemStatsTest() {
    // The numbers are held as text with a leading blank, and the expected values below carry it
    // too.
    t.node.stats.totalUsers = " 7";
    t.node.stats.totalMessages = " 12";
    t.node.stats.totalCallers = " 345";
    t.node.stats.lastCaller = "Bob Last/11:59:00";
    t.node.settings.identity.sysopName = "The Sysop";
  }

  // The local screen while the screen waits for its key.
  std::string ScreenAtKey() {
    std::string screen;
    t.line.onIdle = [this, &screen] {
      // Copied before the key is fed, because the screen may change once SystemStats goes on.
      screen = t.console.screen.Text();
      t.line.Feed(" ");
      // Kept last: it replaces the handler while it is running, so nothing captured is used after
      // it.
      t.line.onIdle = nullptr;
    };
    SystemStats(t.node, true);
    return screen;
  }
  TestNode t;
};

TEST_F(SystemStatsTest, CallsTodayCountsTheLinesBelowTheHeadings) {
  struct Case {
    const char* name;
    std::string file;  // empty: no callers file
    const char* count;
  };
  const Case cases[] = {
      {"no file", "", " 0"},
      {"headings only", kHeadings, " 0"},
      {"two callers", kHeadings + "Ann\r\nBob\r\n", " 2"},
  };
  for (const Case& c : cases) {
    TestNode fresh;
    // The count is read from a fixed row of the local screen, which the ANSI form of the table
    // provides.
    fresh.node.call.ansi = true;
    if (!c.file.empty()) fresh.dir.Write("text/callers.txt", c.file);
    std::string screen;
    fresh.line.onIdle = [&] {
      screen = fresh.console.screen.Text();
      fresh.line.Feed(" ");
      fresh.line.onIdle = nullptr;
    };
    SystemStats(fresh.node, true);
    // The table starts at row 12 and today's calls are its fourth line, hence row 15.
    std::string row = Row(screen, 15);
    EXPECT_EQ(row.substr(2, 23), "[Total Calls Today    ]") << c.name;
    // Offset 29 is column 30. The blank after the count shows that no further digit follows, so "
    // 2" cannot be the start of " 25".
    EXPECT_EQ(row.substr(29, 3), std::string(c.count) + " ") << c.name;
  }
}

TEST_F(SystemStatsTest, AnsiTableHoldsEveryValueAtColumn30) {
  t.node.call.ansi = true;
  t.clock.date = "03-04-2027";
  t.clock.time = "10:20:30";
  std::string screen = ScreenAtKey();
  // In the order of the screen: the nine pairs fill rows 12 to 20, and the loop counts the row up
  // with each.
  const std::pair<const char*, const char*> rows[] = {
      {"[Total Number Of Users]", " 7"},
      {"[Total Number Of Msgs ]", " 12"},
      {"[Total Number Of Calls]", " 345"},
      {"[Total Calls Today    ]", " 0"},
      {"[Last User Online     ]", "Bob Last/11:59:00"},
      {"[Todays Date/Time     ]", "03-04-2027/10:20:30"},
      {"[Active BBS Phone #   ]", "127.0.0.1:2323"},
      {"[System Operator      ]", "The Sysop"},
      {"[Tolvan! Version      ]", "1.3 Alpha"},
  };
  int n = 12;
  for (const auto& [label, value] : rows) {
    std::string row = Row(screen, n++);
    EXPECT_EQ(row.substr(2, 23), label);
    EXPECT_EQ(row.substr(29, std::string(value).size()), value) << label;
  }
  // Row 13 also carries the note about the key. "Calculating" must be gone from it by the time the
  // screen waits.
  EXPECT_NE(Row(screen, 13).find("[Hit A Key]"), std::string::npos);
  EXPECT_EQ(Row(screen, 13).find("Calculating"), std::string::npos);
  // The banner sits above the table, framed from column 17.
  EXPECT_EQ(Row(screen, 1).find('\xda'), 16u);
  EXPECT_NE(Row(screen, 2).find('\xdb'), std::string::npos);
}

TEST_F(SystemStatsTest, PlainCallerGetsTheValuesInTheRows) {
  ScreenAtKey();
  std::string sent = t.Sent();
  // Three blanks: two belong to the table and one is the leading blank of " 12".
  EXPECT_NE(sent.find("[Total Number Of Msgs ] \xb3   12 "), std::string::npos);
  EXPECT_NE(sent.find("[Total Calls Today    ] \xb3   0 "), std::string::npos);
  EXPECT_EQ(sent.find("Calculating"), std::string::npos);
}

TEST_F(SystemStatsTest, DuringTheLogonItReturnsRightAfterTheKey) {
  t.node.call.ansi = true;
  t.line.onIdle = [this] {
    t.line.Feed(" ");
    t.line.onIdle = nullptr;
  };
  SystemStats(t.node, false);
  // With false no cursor move to row 24 is sent, so the log-on can continue from where the screen
  // ended.
  EXPECT_EQ(t.Sent().find("\x1b[24;1H"), std::string::npos);
}

}  // namespace
}  // namespace tolvan::test

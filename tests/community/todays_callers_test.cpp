/*
 * Checks the list of the day's callers, both as the file written at logon and as the screen shown
 * to a caller. Adding compares the date passed in with the clock: another date starts the file
 * again under its headings, the same date appends. Listing sends the file and leaves by throwing a
 * transfer to the main menu. Expected lines are built byte by byte, because the columns depend on
 * exact padding.
 */
#include "community/todays_callers.h"

#include <gtest/gtest.h>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

// Each of the three heading lines is 78 characters wide, borders included.
const std::string kHeadings =
    "\xc9\xcd" + std::string(25, '\xc4') + "\xcd[ Todays Caller List ]\xcd" +
    std::string(25, '\xc4') + "\xcd\xbb\r\n" +
    "\xb3      [User Name]                    [City, State]            [Baud] [Time] \xb3\r\n" +
    "\xc0" + std::string(76, '\xcd') + "\xd9\r\n";

class TodaysCallersTest : public ::testing::Test {
 protected:
  TodaysCallersTest() {
    t.clock.date = "12-22-2026";
    t.clock.time = "09:05:59";
    t.node.call.connectSpeed = "2400";
    Caller("Ann Caller", "Oslo, NO");
  }
  void Caller(const std::string& name, const std::string& city) {
    t.node.user.userName = name;
    t.node.user.cityState = city;
  }
  std::string File() { return t.dir.Read("text/callers.txt"); }
  TestNode t;
};

// The name is padded to 31 columns (10 + 21) and the city to 33 (8 + 25). The time loses its
// seconds, so 09:05:59 is written as 09:05.
const std::string kAnnLine =
    "Ann Caller" + std::string(21, ' ') + "Oslo, NO" + std::string(25, ' ') + "2400  09:05\r\n";

// The clock says 12-22, so 12-21 as the previous date discards yesterday's list. The second call
// passes the current date and keeps Ann's line above Bob's.
TEST_F(TodaysCallersTest, FirstLogonOfANewDayStartsAFreshListThenAppends) {
  t.dir.Write("text/callers.txt", kHeadings + "Yesterday's caller\r\n");
  AddTodaysCaller(t.node, "12-21-2026");
  EXPECT_EQ(File(), kHeadings + kAnnLine);

  Caller("Bob", "Bergen");
  t.node.call.connectSpeed = "9600";
  AddTodaysCaller(t.node, "12-22-2026");
  EXPECT_EQ(File(), kHeadings + kAnnLine + "Bob" + std::string(28, ' ') + "Bergen" +
                        std::string(27, ' ') + "9600  09:05\r\n");
}

TEST_F(TodaysCallersTest, MissingListIsStartedWithItsHeadingsOnTheSameDay) {
  AddTodaysCaller(t.node, "12-22-2026");
  EXPECT_EQ(File(), kHeadings + kAnnLine);
  // The three heading lines are not counted as callers.
  EXPECT_EQ(CountTodaysCallers(t.node), 1);
}

// Names of 31 and 35 characters and a city of 33 fill or exceed their columns. They get no padding
// and are not cut, so the rest of the line moves right.
TEST_F(TodaysCallersTest, LongValuesAreWrittenWholeWithoutPadding) {
  const std::string name31(31, 'N');
  const std::string name35(35, 'M');
  const std::string city33(33, 'C');
  struct Case {
    std::string name, city, line;
  };
  const Case cases[] = {
      {name31, "Oslo", name31 + "Oslo" + std::string(29, ' ') + "2400  09:05\r\n"},
      {name35, "Oslo", name35 + "Oslo" + std::string(29, ' ') + "2400  09:05\r\n"},
      {"Ann", city33, "Ann" + std::string(28, ' ') + city33 + "2400  09:05\r\n"},
  };
  for (const Case& c : cases) {
    TestNode fresh;
    fresh.clock.time = "09:05:59";
    fresh.node.call.connectSpeed = "2400";
    fresh.node.user.userName = c.name;
    fresh.node.user.cityState = c.city;
    // Passing the node's own date means the same day; the headings appear because the new
    // directory has no list yet.
    AddTodaysCaller(fresh.node, fresh.clock.date);
    EXPECT_EQ(fresh.dir.Read("text/callers.txt"), kHeadings + c.line) << c.name;
  }
}

TEST_F(TodaysCallersTest, ListShowsHeadingsAndCallersThenEntersTheMainMenu) {
  t.node.log.Open(t.dir.path() + "/node1.log");
  t.dir.Write("text/callers.txt", kHeadings + kAnnLine);
  try {
    ListTodaysCallers(t.node);
    FAIL() << "no transfer";
  } catch (const Enter& e) {
    EXPECT_EQ(e.place, Place::MainMenu);
  }
  std::string sent = t.Sent();
  EXPECT_NE(sent.find("\f"), std::string::npos);
  // The file is sent as it stands, followed by one empty line.
  EXPECT_NE(sent.find(kHeadings + kAnnLine + "\r\n"), std::string::npos);
  EXPECT_EQ(t.dir.Read("node1.log"), "[%] Listed Todays Callers [%]\r\n");
}

TEST_F(TodaysCallersTest, ListWithoutAFileSaysSo) {
  try {
    ListTodaysCallers(t.node);
    FAIL() << "no transfer";
  } catch (const Enter& e) {
    EXPECT_EQ(e.place, Place::MainMenu);
  }
  EXPECT_EQ(t.Sent(), "\r\n[No Callers To List!]\r\n");
}

}  // namespace
}  // namespace tolvan::test

/*
 * Drives CheckTimeLimit with a hand-set clock and looks at the minutes left, the flags on the
 * call, the text sent, the log and the saved extension. The fixture sets up a loaded, online
 * caller; CheckAt then steps the clock through its moments until CheckTimeLimit throws CallOver or
 * the moments run out.
 */
#include "users/time_limit.h"

#include <gtest/gtest.h>

#include "harness/test_node.h"
#include "users/user_files.h"

namespace tolvan::test {
namespace {

class TimeLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.node.call.online = true;
    t.node.call.timeLimitOn = true;
    t.node.call.userLoaded = true;
    t.node.call.userNumber = 1;
    t.node.user.userName = "Ann Lee";
    t.node.user.cityState = "Town, St";
    t.node.user.password = "$argon2id$stand-in";
    t.node.ext.lastCallDate = "12-22-2026";
    // The record fields above must not be blank, nor the user number 0, or SaveExtension writes
    // nothing and there is no user/1.ext to read.
    t.node.hooks.saveExtension = SaveExtension;
    t.node.log.Open(t.dir.path() + "/node1.log");
  }
  // Checks at each "date time"; returns how many checks ran before the call ended (or all).
  size_t CheckAt(std::vector<std::pair<std::string, std::string>> moments) {
    for (size_t i = 0; i < moments.size(); ++i) {
      t.clock.date = moments[i].first;
      t.clock.time = moments[i].second;
      try {
        CheckTimeLimit(t.node);
      } catch (const CallOver&) {
        // The index of the check that threw equals the number that returned before it: 2 means the
        // third check ended the call.
        return i;
      }
    }
    return moments.size();
  }
  std::string Log() {
    t.node.log.Close();
    return t.dir.Read("node1.log");
  }
  TestNode t;
};

const std::string kDay = "12-22-2026";

TEST_F(TimeLimitTest, TheLastMinuteEndsAtTheNextMinuteChange) {
  t.node.call.minutesLeft = 1;
  // 12:00:10 and 12:00:50 fall in one minute and cost nothing; 12:01:00 takes the count from 1 to
  // 0.
  EXPECT_EQ(CheckAt({{kDay, "12:00:10"}, {kDay, "12:00:50"}, {kDay, "12:01:00"}}), 2u);
  EXPECT_TRUE(t.node.call.timeExceededFlow);
  EXPECT_NE(t.Sent().find("NOTIME.ASC"), std::string::npos);
  EXPECT_NE(Log().find("[*] Users Time Limit Has Been Exceeded [*]"), std::string::npos);
  EXPECT_EQ(t.dir.Read("user/1.ext").substr(0, 12), "12-22-2026\r\n");
}

TEST_F(TimeLimitTest, MinutesCountOncePerChangeHoweverLongAgo) {
  t.node.call.minutesLeft = 10;
  // The first check just notes the minute; the jump to 12:07 costs one, 12:07:30 none and 12:08
  // one more, so 10 becomes 8.
  CheckAt({{kDay, "12:00:10"}, {kDay, "12:07:00"}, {kDay, "12:07:30"}, {kDay, "12:08:00"}});
  EXPECT_EQ(t.node.call.minutesLeft, 8);
}

TEST_F(TimeLimitTest, ACallAcrossMidnightGetsTheNewDaysAllowance) {
  t.node.call.minutesLeft = 5;
  CheckAt({{kDay, "23:59:30"}, {"12-23-2026", "00:00:05"}});
  EXPECT_EQ(t.node.call.minutesLeft, 60);
}

TEST_F(TimeLimitTest, NoMinutesLeftEndsTheCallAtOnce) {
  t.node.call.minutesLeft = -3;  // the sysop took them
  EXPECT_EQ(CheckAt({{kDay, "12:00:00"}}), 0u);
  EXPECT_TRUE(t.node.call.timeExceededFlow);
}

// The event is due at the first check after one made during its minute.
TEST_F(TimeLimitTest, TheDailyEventEndsTheCall) {
  t.node.call.minutesLeft = 30;
  EXPECT_EQ(CheckAt({{kDay, "03:59:50"}, {kDay, "04:00:10"}, {kDay, "04:00:40"}}), 2u);
  EXPECT_TRUE(t.node.call.eventDue);
  EXPECT_FALSE(t.node.call.timeExceededFlow);
}

}  // namespace
}  // namespace tolvan::test

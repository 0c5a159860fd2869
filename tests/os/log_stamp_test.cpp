#include "os/log_stamp.h"

#include <gtest/gtest.h>

#include <regex>

#include "harness/fake_clock.h"

namespace tolvan::test {
namespace {

// The board's time and the machine's come out in the one form every log line begins with.
TEST(LogStamp, BothClocksGiveTheSameIsoForm) {
  FakeClock clock;
  clock.date = "02-09-2027";
  clock.time = "18:05:09";
  EXPECT_EQ(LogStamp(clock), "2027-02-09T18:05:09");
  const std::regex form("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d");
  EXPECT_TRUE(std::regex_match(LogStamp(), form)) << LogStamp();
}

}  // namespace
}  // namespace tolvan::test

/*
 * Checks the date and time texts of the system clock, its given starting moment and its pause
 * factor, and that a tone is one bell and a pause of the tone's length.
 */
#include "os/clock.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "console/speaker.h"
#include "harness/fake_clock.h"
#include "harness/fake_console.h"

namespace tolvan::test {
namespace {

TEST(SystemClock, TextsOfTheLocalDateAndTime) {
  auto clock = MakeSystemClock(1, "");
  EXPECT_TRUE(std::regex_match(clock->DateText(), std::regex(R"(\d\d-\d\d-\d\d\d\d)")));
  EXPECT_TRUE(std::regex_match(clock->TimeText(), std::regex(R"(\d\d:\d\d:\d\d)")));
}

TEST(SystemClock, StartsAtTheGivenDateAndTime) {
  auto clock = MakeSystemClock(0, "03-02-1992 12:00:00");
  EXPECT_EQ(clock->DateText(), "03-02-1992");
  // The clock runs on from its start, so the last digit of the seconds is left out.
  EXPECT_EQ(clock->TimeText().substr(0, 7), "12:00:0");
  // These are, in order, the wrong field order, month 13, a missing time, a trailing character and
  // hour 25.
  for (const char* bad : {"1992-03-02 12:00:00", "13-01-1992 00:00:00", "03-02-1992",
                          "03-02-1992 12:00:00x", "03-02-1992 25:00:00"}) {
    EXPECT_THROW(MakeSystemClock(1, bad), std::invalid_argument) << bad;
  }
}

TEST(SystemClock, PausesAreScaled) {
  auto none = MakeSystemClock(0, "");
  int64_t start = none->NowMs();
  // With factor 0 a pause of ten minutes returns at once.
  none->Pause(600000);
  EXPECT_LT(none->NowMs() - start, 100);

  auto fast = MakeSystemClock(0.001, "");
  start = fast->NowMs();
  fast->Pause(30000);
  int64_t took = fast->NowMs() - start;
  // 30000 ms times 0.001 is 30 ms. The upper bound is wide to allow for a busy machine.
  EXPECT_GE(took, 30);
  EXPECT_LT(took, 3000);
}

TEST(Speaker, ToneIsABellAndATimedPause) {
  FakeClock clock;
  FakeConsole console;
  PlayTone(clock, console, 880, 250);
  EXPECT_EQ(console.bells, 1);
  EXPECT_EQ(clock.pausedMs, 250);
}

}  // namespace
}  // namespace tolvan::test

#pragma once
// A clock the test sets: date and time texts are fields, pauses are recorded, and the
// monotonic time only moves when the test (or a pause) moves it.
#include <string>

#include "os/clock.h"

namespace tolvan::test {

class FakeClock : public Clock {
 public:
  std::string DateText() override { return date; }
  std::string TimeText() override { return time; }
  void Pause(int ms) override {
    pausedMs += ms;
    nowMs += ms;
  }
  int64_t NowMs() override { return nowMs += stepMs; }

  std::string date = "12-22-2026";
  std::string time = "12:00:00";
  int64_t nowMs = 0;
  int64_t stepMs = 0;  // added at every NowMs call, to let budgets run out
  long pausedMs = 0;
};

}  // namespace tolvan::test

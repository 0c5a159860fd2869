#pragma once
// Date, time and every deliberate pause go through the clock, so tests can set the date and
// time the node sees and run the real flows with no waiting.
#include <cstdint>
#include <memory>
#include <string>

namespace tolvan {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string DateText() = 0;  // "mm-dd-yyyy"
  virtual std::string TimeText() = 0;  // "hh:mm:ss"
  // A deliberate pause (animations, modem guard times, tones), multiplied by the time scale.
  virtual void Pause(int ms) = 0;
  // Monotonic wall-clock milliseconds, never scaled: used for timeouts and poll budgets.
  virtual int64_t NowMs() = 0;
};

// The real clock. `timeScale` multiplies pauses (0 = none). When `startAt` is not empty
// ("mm-dd-yyyy hh:mm:ss") the date and time begin there and run on in real time.
std::unique_ptr<Clock> MakeSystemClock(double timeScale, const std::string& startAt);

}  // namespace tolvan

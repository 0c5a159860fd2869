// The real clock: local date and time (optionally shifted to a chosen start), pauses that
// sleep for the scaled time, and the monotonic clock for time-outs.
#include "os/clock.h"

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace tolvan {
namespace {

// Seconds since the epoch of a local "mm-dd-yyyy hh:mm:ss".
time_t ParseStart(const std::string& text) {
  tm t{};
  char rest = 0;
  // The last %c catches text after the seconds: "01-02-1995 10:00:00x" converts seven items, and
  // six are required.
  int n = std::sscanf(text.c_str(), "%2d-%2d-%4d %2d:%2d:%2d%c", &t.tm_mon, &t.tm_mday, &t.tm_year,
                      &t.tm_hour, &t.tm_min, &t.tm_sec, &rest);
  if (n != 6 || t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 ||
      t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59) {
    throw std::invalid_argument("Clock start \"" + text + "\" is not mm-dd-yyyy hh:mm:ss");
  }
  t.tm_mon -= 1;
  t.tm_year -= 1900;
  // Negative, so mktime works out itself whether daylight saving time applies on that date.
  t.tm_isdst = -1;
  return ::mktime(&t);
}

class SystemClock : public Clock {
 public:
  SystemClock(double timeScale, time_t offset) : timeScale_(timeScale), offset_(offset) {}

  std::string DateText() override { return Format("%m-%d-%Y"); }
  std::string TimeText() override { return Format("%H:%M:%S"); }

  void Pause(int ms) override {
    double scaled = ms * timeScale_;
    // Written as a negation so that a NaN product returns here too, as does a scale of 0.
    if (!(scaled >= 1.0)) return;
    // Whole seconds and the rest in nanoseconds: 2500 ms at scale 0.5 is 1250, so 1 s and
    // 250000000 ns.
    timespec left{static_cast<time_t>(scaled / 1000),
                  static_cast<long>(static_cast<int64_t>(scaled) % 1000 * 1000000)};
    // A signal leaves the unslept time in `left`, so the loop sleeps just the remainder.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }

  int64_t NowMs() override {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }

 private:
  std::string Format(const char* form) {
    time_t now = ::time(nullptr) + offset_;
    tm local;
    ::localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, form, &local);
    return buf;
  }

  double timeScale_;
  time_t offset_;
};

}  // namespace

std::unique_ptr<Clock> MakeSystemClock(double timeScale, const std::string& startAt) {
  // Added to every later reading: a start at 400 chosen at 1000 gives -600, and ten seconds on
  // 1010 reads as 410.
  time_t offset = startAt.empty() ? 0 : ParseStart(startAt) - ::time(nullptr);
  return std::make_unique<SystemClock>(timeScale, offset);
}

}  // namespace tolvan

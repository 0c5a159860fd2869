// The daily allowance: one minute is taken whenever the clock's minute has changed since the
// previous check, a new date brings a new allowance, and the daily event ends the call.
#include "users/time_limit.h"

#include <string>

#include "io/daily_event.h"
#include "io/display.h"
#include "io/input.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

// The watch is switched off first: the screen shown here polls for keys itself.
[[noreturn]] void LimitHit(Node& node) {
  node.call.timeLimitOn = false;
  node.call.timeExceededFlow = true;
  node.WriteLog("[*] Users Time Limit Has Been Exceeded [*]");
  ShowScreen(node, "NOTIME");
  SaveExtension(node);
  HangUp(node);
}

void Remember(CallState& call, const std::string& minute, const std::string& date,
              const std::string& hourMinute) {
  call.lastCheckMinute = minute;
  call.lastCheckDate = date;
  call.lastCheckHourMinute = hourMinute;
}

}  // namespace

void CheckTimeLimit(Node& node) {
  CallState& call = node.call;
  if (call.minutesLeft <= 0) LimitHit(node);
  const std::string now = node.clock.TimeText();
  const std::string hourMinute = now.substr(0, 5);
  const std::string minute = now.substr(3, 2);
  const std::string date = node.clock.DateText();
  if (call.lastCheckMinute.empty()) {
    Remember(call, minute, date, hourMinute);
    return;
  }
  if (node.config.eventTime == call.lastCheckHourMinute) {
    call.timeLimitOn = false;
    EventShutdown(node);
  }
  if (minute != call.lastCheckMinute) --call.minutesLeft;
  if (date != call.lastCheckDate) call.minutesLeft = node.config.dailyMinutes;
  if (call.minutesLeft <= 0) LimitHit(node);
  Remember(call, minute, date, hourMinute);
}

}  // namespace tolvan

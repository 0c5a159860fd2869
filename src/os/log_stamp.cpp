/*
 * Builds ISO 8601 stamps, either by rearranging the given clock's text or by formatting the
 * machine's local time.
 */
#include "os/log_stamp.h"

#include <ctime>

namespace tolvan {

std::string LogStamp(Clock& clock) {
  const std::string date = clock.DateText();  // mm-dd-yyyy
  // 12-25-2026 is cut into 2026, 12 and 25.
  return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + "T" +
         clock.TimeText();
}

std::string LogStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

}  // namespace tolvan

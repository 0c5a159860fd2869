#pragma once
// How a command of tolvan-admin fails: the message for the sysop and the exit status.
#include <string>

namespace admin {

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;   // nothing found, a bad value, a file that cannot be used
inline constexpr int kUsage = 2;    // the command line itself is wrong
inline constexpr int kRefused = 3;  // the user is online; nothing was changed

struct AdminError {
  int status = kFailed;
  std::string message;
};

[[noreturn]] inline void Fail(const std::string& message, int status = kFailed) {
  throw AdminError{status, message};
}

}  // namespace admin

#pragma once
// The new password for `password USER`: from a file for scripts, otherwise typed twice at
// the terminal without echo. Passwords are upper case, as callers type them at log-on.
#include <string>

namespace admin {

// The longest password the application takes.
inline constexpr size_t kLongestPassword = 21;

// Checked and upper-cased; throws AdminError for an empty, long or unprintable one.
std::string CheckedPassword(const std::string& typed);

// `file` empty: asks on the terminal. "-" reads standard input.
std::string ReadNewPassword(const std::string& file);

}  // namespace admin

#pragma once
// Failed log-ons of the board, counted per account and per caller address across calls and
// nodes: one small file in the board's home (logonfails.dat) that every reader and writer
// opens under its lock (FileLock), so the nodes and a line broker can share it.
//
// Format: one CR LF line per failure, "<seconds since 1970> <address> <account>", the
// address "-" when the line has none (a local or serial call) and the account the rest of
// the line (a user name holds blanks). Lines too old to matter are dropped whenever a
// failure is added; lines that do not parse are ignored and dropped.
#include <string>

namespace tolvan {

inline constexpr const char* kLogonFailuresFile = "logonfails.dat";

struct LogonFailureRules {
  int maxFailures = 5;      // this many failures...
  int windowSeconds = 900;  // ...within this time...
  int lockSeconds = 900;    // ...refuse the account or address for this long after the last
};

enum class LogonRefusal { None, Account, Address };

// Whether a log-on to `account` from `address` is refused now (`now` in seconds since
// 1970). An empty account or address is not looked at. A missing file refuses nothing.
LogonRefusal LogonRefused(const std::string& path, const std::string& account,
                          const std::string& address, long long now,
                          const LogonFailureRules& rules = {});

// Adds one failure for `account` from `address` (either may be empty).
void RecordLogonFailure(const std::string& path, const std::string& account,
                        const std::string& address, long long now,
                        const LogonFailureRules& rules = {});

}  // namespace tolvan

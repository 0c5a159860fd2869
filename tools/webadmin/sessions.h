#pragma once
// The web page's sessions, kept in memory only (a restart logs everybody off). A session
// starts before the log-on, so that the log-on form carries a token too; the log-on gives it
// a new id and a new token, so an id known before the log-on is worth nothing after it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace webadmin {

struct Session {
  std::string id;     // the cookie's value
  std::string token;  // every form's hidden csrf field
  int userNumber = 0;  // 0 until the log-on
  std::string userName;  // CP437, as stored
  int64_t startedMs = 0;
  int64_t lastUsedMs = 0;
  std::string notice;   // shown once by the next page
  std::string problem;  // likewise
};

// An idle session ends after this long, any session after kLongestSessionMs.
inline constexpr int64_t kIdleSessionMs = 30 * 60 * 1000;
inline constexpr int64_t kLongestSessionMs = 12 * 60 * 60 * 1000;
// The most sessions kept; past it, log-on pages opened by anybody go first.
inline constexpr size_t kMostSessions = 256;

// Random bytes as hex, from libsodium.
std::string RandomHex(size_t bytes);
// Equal texts, compared in a time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b);

class SessionStore {
 public:
  // A new session, not logged on.
  Session& Start(int64_t nowMs);
  // The live session of a cookie value; it counts as used now.
  Session* Find(const std::string& id, int64_t nowMs);
  // The log-on: a new id and token for the session, now belonging to the user.
  Session& LogOn(std::string oldId, int userNumber, const std::string& userName,
                 int64_t nowMs);
  void End(const std::string& id);

 private:
  void DropExpired(int64_t nowMs);
  std::map<std::string, Session> sessions_;
};

}  // namespace webadmin

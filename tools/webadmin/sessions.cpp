/*
 * Keeps the sessions in one map keyed by their id. Start and Find drop expired entries first, and
 * LogOn goes through Start, so no timer is needed. A pointer or reference handed out holds only
 * until its entry is erased, which a later call may do.
 */
#include "webadmin/sessions.h"

#include <sodium.h>

#include <stdexcept>

namespace webadmin {

std::string RandomHex(size_t bytes) {
  if (sodium_init() < 0) throw std::runtime_error("the random number source cannot start");
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  // One character more than the digits, for the terminator sodium_bin2hex writes; pop_back takes
  // it off again, so 32 bytes give 64 characters.
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()),
                 raw.size());
  hex.pop_back();
  return hex;
}

bool SameSecret(const std::string& a, const std::string& b) {
  // Two empty texts do not match, so an unset secret equals nothing.
  if (a.size() != b.size() || a.empty()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

Session& SessionStore::Start(int64_t nowMs) {
  DropExpired(nowMs);
  // Log-on pages anybody opened go first, the oldest of them; a sysop's session only when
  // there are no others.
  while (sessions_.size() >= kMostSessions) {
    auto oldest = sessions_.begin();
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
      const bool loggedOn = it->second.userNumber != 0, oldestLoggedOn = oldest->second.userNumber != 0;
      // Between different kinds the one not logged on is chosen; between equals, the one used
      // longest ago.
      if (loggedOn != oldestLoggedOn ? oldestLoggedOn : it->second.lastUsedMs < oldest->second.lastUsedMs)
        oldest = it;
    }
    sessions_.erase(oldest);
  }
  Session session;
  session.id = RandomHex(32);
  session.token = RandomHex(32);
  session.startedMs = session.lastUsedMs = nowMs;
  return sessions_[session.id] = session;
}

Session* SessionStore::Find(const std::string& id, int64_t nowMs) {
  DropExpired(nowMs);
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return nullptr;
  it->second.lastUsedMs = nowMs;
  return &it->second;
}

Session& SessionStore::LogOn(std::string oldId, int userNumber, const std::string& userName,
                             int64_t nowMs) {
  Session kept;
  if (auto it = sessions_.find(oldId); it != sessions_.end()) {
    // Copied before the erase, since the notice must outlive the old entry.
    kept = it->second;
    sessions_.erase(it);
  }
  Session& session = Start(nowMs);
  session.userNumber = userNumber;
  session.userName = userName;
  session.notice = kept.notice;
  return session;
}

void SessionStore::End(const std::string& id) { sessions_.erase(id); }

void SessionStore::DropExpired(int64_t nowMs) {
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    const Session& s = it->second;
    if (nowMs - s.lastUsedMs > kIdleSessionMs || nowMs - s.startedMs > kLongestSessionMs)
      it = sessions_.erase(it);
    else
      ++it;
  }
}

}  // namespace webadmin

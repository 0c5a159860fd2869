/*
 * Counts failed log-ons in a shared text file and decides from them whether an account or an
 * address is refused. A check reads the file and tests the times of each separately; recording
 * rewrites it with the failures still young enough to matter and the new one. Both take the file's
 * lock, and the current time comes from the caller.
 */
#include "data/logon_failures.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "os/files.h"

namespace tolvan {

namespace {

constexpr const char* kNoAddress = "-";

struct Failure {
  long long time = 0;
  std::string address;
  std::string account;
};

// Splits at the first two blanks only: "1000 - ANNA B" gives time 1000, address "-" and account
// "ANNA B".
bool Parse(const std::string& line, Failure& f) {
  const size_t first = line.find(' ');
  if (first == std::string::npos || first == 0) return false;
  const size_t second = line.find(' ', first + 1);
  if (second == std::string::npos || second == first + 1) return false;
  char* end = nullptr;
  f.time = std::strtoll(line.c_str(), &end, 10);
  if (end != line.c_str() + first) return false;
  f.address = line.substr(first + 1, second - first - 1);
  f.account = line.substr(second + 1);
  return true;
}

std::vector<Failure> ReadFailures(const std::string& path) {
  std::vector<Failure> failures;
  auto reader = LineReader::TryOpen(path);
  if (!reader) return failures;
  std::string line;
  Failure f;
  while (reader->Next(line))
    if (Parse(line, f)) failures.push_back(f);
  return failures;
}

// True when some run of maxFailures failures (times in order) lies within the window and
// ended less than lockSeconds ago.
bool Locked(std::vector<long long> times, long long now, const LogonFailureRules& rules) {
  // Zero or less turns the refusal off, and the return also keeps `run - 1` below from wrapping.
  if (rules.maxFailures <= 0) return false;
  std::sort(times.begin(), times.end());
  const size_t run = static_cast<size_t>(rules.maxFailures);
  // Each step compares a failure with the one `run - 1` places earlier. With the default rules,
  // failures at 0, 100, 200, 300 and 400 span 400 seconds, under 900, so log-ons are refused until
  // 1300.
  for (size_t last = run - 1; last < times.size(); ++last) {
    if (times[last] - times[last + 1 - run] < rules.windowSeconds &&
        now - times[last] < rules.lockSeconds)
      return true;
  }
  return false;
}

// An empty address would leave two blanks in a row, a line Parse rejects.
std::string AddressKey(const std::string& address) {
  return address.empty() ? kNoAddress : address;
}

}  // namespace

LogonRefusal LogonRefused(const std::string& path, const std::string& account,
                          const std::string& address, long long now,
                          const LogonFailureRules& rules) {
  std::vector<Failure> failures;
  {
    FileLock lock(path);
    failures = ReadFailures(path);
  }
  std::vector<long long> byAccount, byAddress;
  for (const Failure& f : failures) {
    if (!account.empty() && f.account == account) byAccount.push_back(f.time);
    if (!address.empty() && f.address == address) byAddress.push_back(f.time);
  }
  // The account is tested first, so it is the reason given when both are locked.
  if (Locked(byAccount, now, rules)) return LogonRefusal::Account;
  if (Locked(byAddress, now, rules)) return LogonRefusal::Address;
  return LogonRefusal::None;
}

void RecordLogonFailure(const std::string& path, const std::string& account,
                        const std::string& address, long long now, const LogonFailureRules& rules) {
  FileLock lock(path);
  // A run's last failure counts for under lockSeconds and its first lies under windowSeconds
  // before that, so by default nothing 1800 seconds old can matter.
  const long long keep = static_cast<long long>(rules.windowSeconds) + rules.lockSeconds;
  std::vector<std::string> lines;
  for (const Failure& f : ReadFailures(path))
    if (now - f.time < keep)
      lines.push_back(std::to_string(f.time) + " " + f.address + " " + f.account);
  lines.push_back(std::to_string(now) + " " + AddressKey(address) + " " + account);
  WriteFileAtomic(path, CrLfLines(lines));
}

}  // namespace tolvan

#include "data/logon_failures.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "os/files.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

constexpr const char* kNoAddress = "-";

struct Failure {
  long long time = 0;
  std::string address;
  std::string account;
};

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

// When the refusal ends that a run of maxFailures failures within the window started, for
// the latest such run that ended less than lockSeconds ago; 0 when there is none.
long long RefusedUntil(std::vector<long long> times, long long now,
                       const LogonFailureRules& rules) {
  if (rules.maxFailures <= 0) return 0;
  std::sort(times.begin(), times.end());
  const size_t run = static_cast<size_t>(rules.maxFailures);
  long long until = 0;
  for (size_t last = run - 1; last < times.size(); ++last) {
    if (times[last] - times[last + 1 - run] < rules.windowSeconds &&
        now - times[last] < rules.lockSeconds)
      until = times[last] + rules.lockSeconds;
  }
  return until;
}

bool Locked(const std::vector<long long>& times, long long now, const LogonFailureRules& rules) {
  return RefusedUntil(times, now, rules) != 0;
}

bool Counts(const Failure& f, long long now, const LogonFailureRules& rules) {
  return now - f.time < static_cast<long long>(rules.windowSeconds) + rules.lockSeconds;
}

std::string Line(const Failure& f) {
  return std::to_string(f.time) + " " + f.address + " " + f.account;
}

// The failures grouped by the key `of` gives, in the order each key first appears.
std::vector<LogonFailureCount> CountBy(const std::vector<Failure>& failures, long long now,
                                       const LogonFailureRules& rules,
                                       const std::string& (*of)(const Failure&)) {
  std::vector<std::string> keys;
  std::map<std::string, std::vector<long long>> times;
  for (const Failure& f : failures) {
    const std::string& key = of(f);
    if (key.empty() || key == kNoAddress || !Counts(f, now, rules)) continue;
    if (!times.count(key)) keys.push_back(key);
    times[key].push_back(f.time);
  }
  std::vector<LogonFailureCount> counts;
  for (const std::string& key : keys)
    counts.push_back({key, static_cast<int>(times[key].size()), RefusedUntil(times[key], now, rules)});
  return counts;
}

const std::string& AccountOf(const Failure& f) { return f.account; }
const std::string& AddressOf(const Failure& f) { return f.address; }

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
  if (Locked(byAccount, now, rules)) return LogonRefusal::Account;
  if (Locked(byAddress, now, rules)) return LogonRefusal::Address;
  return LogonRefusal::None;
}

void RecordLogonFailure(const std::string& path, const std::string& account,
                        const std::string& address, long long now, const LogonFailureRules& rules) {
  FileLock lock(path);
  std::vector<std::string> lines;
  for (const Failure& f : ReadFailures(path))
    if (Counts(f, now, rules)) lines.push_back(Line(f));
  lines.push_back(Line({now, AddressKey(address), account}));
  WriteFileAtomic(path, CrLfLines(lines));
}

LogonFailureCounts CountLogonFailures(const std::string& path, long long now,
                                      const LogonFailureRules& rules) {
  std::vector<Failure> failures;
  {
    FileLock lock(path);
    failures = ReadFailures(path);
  }
  return {CountBy(failures, now, rules, AccountOf), CountBy(failures, now, rules, AddressOf)};
}

int ClearLogonFailures(const std::string& path, const std::string& who) {
  FileLock lock(path);
  if (!FileExists(path)) return 0;
  const std::string account = ToUpper(who);
  std::vector<std::string> kept;
  int cleared = 0;
  for (Failure f : ReadFailures(path)) {
    // A failure stays counted for the other of its two: clearing an account leaves its
    // guesser's address shut out.
    const bool byAccount = !f.account.empty() && (who.empty() || ToUpper(f.account) == account);
    const bool byAddress = f.address != kNoAddress && (who.empty() || f.address == who);
    if (byAccount) f.account.clear();
    if (byAddress) f.address = std::string(kNoAddress);
    cleared += byAccount || byAddress;
    if (!f.account.empty() || f.address != kNoAddress) kept.push_back(Line(f));
  }
  WriteFileAtomic(path, CrLfLines(kept));
  return cleared;
}

}  // namespace tolvan

/*
 * Checks the lock after failed logons, which are kept in a text file. RecordLogonFailure adds a
 * line and drops old or unreadable ones; LogonRefused reads the file and answers for an account or
 * an address. Both take the time as an argument, so the tests can run on the fixed kNow.
 */
#include "data/logon_failures.h"

#include <gtest/gtest.h>

#include <vector>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

constexpr long long kNow = 1'800'000'000;

TEST(LogonFailures, FiveWithinTheWindowLockForTheLockTime) {
  // In the first case the five span 660 - 60 = 600 seconds, exactly the ten minutes. In the fourth
  // they span only 60 seconds, but the last is 960 seconds old and the lock has run out.
  struct Case {
    const char* what;
    std::vector<long long> agesSeconds;  // of the failures, before kNow
    bool refused;
  } cases[] = {
      {"five in ten minutes, the last a minute ago", {660, 540, 420, 300, 60}, true},
      {"four only", {240, 180, 120, 60}, false},
      {"five spread over twenty minutes", {1260, 960, 660, 360, 60}, false},
      {"five in a minute, the last sixteen minutes ago", {1020, 1005, 990, 975, 960}, false},
      {"an old run and a new one of five", {5000, 300, 240, 180, 120, 60}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.path() + "/logonfails.dat";
    for (long long age : c.agesSeconds) RecordLogonFailure(path, "Ann Lee", "10.0.0.1", kNow - age);
    const LogonRefusal expected = c.refused ? LogonRefusal::Account : LogonRefusal::None;
    // Account and address are asked separately, to show that each one locks alone.
    EXPECT_EQ(LogonRefused(path, "Ann Lee", "", kNow), expected);
    EXPECT_EQ(LogonRefused(path, "", "10.0.0.1", kNow),
              c.refused ? LogonRefusal::Address : LogonRefusal::None);
    // Neither another account from another address, nor anything without a file.
    EXPECT_EQ(LogonRefused(path, "Bob", "10.0.0.2", kNow), LogonRefusal::None);
    EXPECT_EQ(LogonRefused(path + ".none", "Ann Lee", "10.0.0.1", kNow), LogonRefusal::None);
  }
}

TEST(LogonFailures, OldAndBrokenLinesAreDroppedOnTheNextFailure) {
  TempDir dir;
  const std::string path =
      dir.Write("logonfails.dat", "100 10.0.0.9 Long Gone\r\nnonsense\r\n" +
                                      std::to_string(kNow - 30) + " - Sam Sysop\r\n");
  // No address is given, so the line gets a dash in its place; the name comes last because it may
  // hold spaces.
  RecordLogonFailure(path, "Jane Doe", "", kNow);
  EXPECT_EQ(dir.Read("logonfails.dat"), std::to_string(kNow - 30) + " - Sam Sysop\r\n" +
                                            std::to_string(kNow) + " - Jane Doe\r\n");
}

}  // namespace
}  // namespace tolvan::test

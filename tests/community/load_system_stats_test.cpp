/*
 * Loads the counters from data/status.dat and compares all five fields for a complete, a missing
 * and a short file.
 */
#include <gtest/gtest.h>

#include "community/system_stats.h"
#include "harness/test_node.h"

namespace tolvan::test {
namespace {

TEST(LoadSystemStatsTest, ReadsTheCountersOrShowsNoInformation) {
  struct Case {
    const char* name;
    const char* file;  // null: no status.dat
    std::vector<std::string> expected;
  };
  // The date falls back to an empty string, and the first field has no leading blank, unlike the
  // three counters.
  const std::vector<std::string> none{"[No Information]", " [No Information]", " [No Information]",
                                      " [No Information]", ""};
  const Case cases[] = {
      {"present",
       "Ann/10:00:00\r\n 12\r\n 340\r\n 7\r\n12-21-2026\r\n",
       {"Ann/10:00:00", " 12", " 340", " 7", "12-21-2026"}},
      {"missing", nullptr, none},
      {"short", "Ann/10:00:00\r\n 12\r\n", none},
  };
  for (const Case& c : cases) {
    TestNode t;
    // An old value is planted first, so a failed load must overwrite it. In the short case the two
    // lines that could be read are dropped too.
    t.node.stats.lastCaller = "left over";
    if (c.file) t.dir.Write("data/status.dat", c.file);
    LoadSystemStats(t.node);
    const auto& s = t.node.stats;
    EXPECT_EQ((std::vector<std::string>{s.lastCaller, s.totalMessages, s.totalCallers, s.totalUsers,
                                        s.lastDate}),
              c.expected)
        << c.name;
  }
}

}  // namespace
}  // namespace tolvan::test

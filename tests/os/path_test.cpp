/*
 * Checks how board paths with either slash are mapped onto a file system that distinguishes case.
 */
#include <gtest/gtest.h>

#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

TEST(ResolvePath, MatchesEachComponentExactlyThenIgnoringCase) {
  TempDir dir;
  dir.Write("text/Welcome.ans", "");
  dir.Write("Data/Sub/File.TXT", "");
  dir.Write("case/A.txt", "");
  dir.Write("case/a.txt", "");
  const std::string& d = dir.path();
  // An exact name wins over one that differs in case, as the two files in "case" show. Components
  // that do not exist are kept as written, so new files can be named. Leading separators are
  // dropped, repeated ones count as one, and a trailing one is kept.
  struct Case {
    const char* relative;
    std::string expected;
  } cases[] = {
      {"TEXT\\WELCOME.ANS", d + "/text/Welcome.ans"},
      {"\\text\\Welcome.ans", d + "/text/Welcome.ans"},
      {"/DATA/sub/file.txt", d + "/Data/Sub/File.TXT"},
      {"data\\\\SUB\\FILE.txt", d + "/Data/Sub/File.TXT"},
      {"\\case\\a.txt", d + "/case/a.txt"},
      {"\\case\\A.txt", d + "/case/A.txt"},
      {"\\case\\A.TXT", d + "/case/A.txt"},
      {"\\text\\NEW.MSG", d + "/text/NEW.MSG"},
      {"\\Nope\\Deeper\\x.dat", d + "/Nope/Deeper/x.dat"},
      {"\\DATA\\", d + "/Data/"},
      {"", d},
      {"\\\\", d + "/"},
      {"..\\.\\x", d + "/.././x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(d, c.relative), c.expected) << c.relative;
}

TEST(ResolvePath, EmptyBaseStaysRelative) {
  // Without a base the leading separator must not turn the result into an absolute path.
  EXPECT_EQ(ResolvePath("", "\\no-such-dir\\x"), "no-such-dir/x");
}

}  // namespace
}  // namespace tolvan::test

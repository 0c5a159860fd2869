/*
 * Checks how text files are split into lines and numbers, what happens at their end or when they
 * are missing, and that CrLfLines writes the endings back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "harness/test_node.h"
#include "os/failure.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

std::vector<std::string> AllLines(const std::string& path) {
  return LineReader(path).RemainingLines();
}

TEST(LineReader, SplitsAtCrLfLoneCrAndLoneLf) {
  TempDir dir;
  // CR LF is one ending, but LF CR is two, so "a\n\rb" has an empty line in the middle. An ending
  // at the close of the file adds no further line, and text without one still counts.
  struct Case {
    std::string contents;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"", {}},
      {"\xA7\r\n\xB3\xC4 x \r\n", {"\xA7", "\xB3\xC4 x "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AllLines(dir.Write("f.txt", c.contents)), c.lines) << c.contents;
  }
}

TEST(LineReader, NumbersAndTheEndOfTheFile) {
  TempDir dir;
  LineReader reader(dir.Write("n.txt", " 60\r\n60  \r\n 1.234568E+07 \r\n-3 \r\n\r\nlast"));
  EXPECT_EQ(reader.Number(), 60);
  EXPECT_EQ(reader.Number(), 60);
  // The exponent form is accepted: 1.234568 times ten million is 12345680.
  EXPECT_EQ(reader.Number(), 12345680);
  EXPECT_EQ(reader.Number(), -3);
  // An empty line reads as 0 and is used up like any other.
  EXPECT_EQ(reader.Number(), 0);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.Line(), "last");
  EXPECT_TRUE(reader.AtEnd());
  // Reading past the end throws and does not return an empty line, so callers must ask AtEnd
  // first.
  EXPECT_THROW(reader.Line(), InputPastEnd);
  EXPECT_THROW(reader.Number(), InputPastEnd);
}

TEST(LineReader, MissingFile) {
  TempDir dir;
  std::string path = dir.path() + "/missing.dat";
  // TryOpen reports a missing file by an empty result, where the constructor throws.
  EXPECT_FALSE(LineReader::TryOpen(path).has_value());
  try {
    LineReader reader(path);
    FAIL() << "opened a missing file";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOENT);
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
  }
  EXPECT_THROW(ReadFile(path), std::system_error);
}

TEST(CrLfLines, EndsEveryLine) {
  EXPECT_EQ(CrLfLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(CrLfLines({}), "");
}

}  // namespace
}  // namespace tolvan::test

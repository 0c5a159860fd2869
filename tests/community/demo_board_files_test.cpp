// The demo board's bulletins, BBS list and auto-message fit the screens that show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community/caller_text.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

const std::string kBoard = TOLVAN_SOURCE_DIR "/board";

std::vector<std::string> Lines(const std::string& relative) {
  return LineReader(ResolvePath(kBoard, relative)).RemainingLines();
}

TEST(DemoBoardFiles, EveryBulletinHasItsFileInTheTextFolder) {
  const auto lines = Lines("bulls.dat");
  ASSERT_EQ(lines.size() % 3, 0u);
  ASSERT_GE(lines.size(), 6u);
  for (size_t at = 0; at < lines.size(); at += 3) {
    EXPECT_LE(lines[at].size(), 2u) << lines[at];
    EXPECT_EQ(lines[at + 1].rfind("text/", 0), 0u) << lines[at + 1];
    EXPECT_TRUE(FileExists(ResolvePath(kBoard, lines[at + 1]))) << lines[at + 1];
    EXPECT_FALSE(lines[at + 2].empty());
  }
}

TEST(DemoBoardFiles, TheBbsListAndTheAutoMessageFitTheirFrames) {
  auto bbs = Lines("text/bbslist.txt");
  ASSERT_EQ(bbs.size() % 3, 0u);
  for (size_t at = 0; at < bbs.size(); at += 3) {
    EXPECT_LE(bbs[at].size(), 12u) << bbs[at];
    EXPECT_LE(bbs[at + 1].size(), 8u) << bbs[at + 1];
    EXPECT_LE(bbs[at + 2].size(), 47u) << bbs[at + 2];
    for (size_t i = at; i < at + 3; ++i) EXPECT_EQ(CleanCallerText(bbs[i]), bbs[i]);
  }
  // The writer, up to seven lines of 40 characters, and the empty line that ends the file.
  auto message = Lines("text/auto.msg");
  ASSERT_GE(message.size(), 2u);
  EXPECT_EQ(message.back(), "");
  EXPECT_LE(message.size(), 9u);
  for (const auto& line : message) EXPECT_LE(line.size(), 40u) << line;
}

}  // namespace
}  // namespace tolvan::test

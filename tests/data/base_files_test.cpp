/*
 * Checks how AppendToBase keeps a message file and its index in step. Each test works on two files
 * in a new directory, stores with a given maximum, then reads back the numbers and titles through
 * Titles and the index byte for byte. Some tests first write a wrong index or a cut record by
 * hand, as a stopped process would leave it, and the next store has to cope with it.
 */
#include "data/base_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// Number and text stay empty here: AppendToBase is given the text separately and sets the number
// itself.
MessageRecord Header(const std::string& title) {
  return {"", "Ann", "Everyone", "note", title, "01-02-2026", "10:11:12", ""};
}

std::vector<std::string> Titles(const std::string& path) {
  std::string data = ReadFile(path);
  std::vector<std::string> titles;
  size_t pos = 0;
  MessageRecord r;
  // Stops at the first record that does not parse, so damage shows as a short list.
  while (ParseMessageRecord(data, pos, r) == ParseResult::Ok)
    titles.push_back(r.numberLine + r.title);
  return titles;
}

class BaseFilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Built from dir, so it must stay declared after it.
  BasePaths paths{dir.path() + "/general.dat", dir.path() + "/general.idx"};
};

TEST_F(BaseFilesTest, TheFirstMessageCreatesTheIndex) {
  StoreResult r = AppendToBase(paths, Header("One"), "text", 100);
  EXPECT_EQ(r.number, 1);
  EXPECT_FALSE(r.purged);
  // The first index has no space after the number; later ones do.
  EXPECT_EQ(dir.Read("general.idx"), " 1\r\n");
  EXPECT_EQ(AppendToBase(paths, Header("Two"), "text", 100).number, 2);
  EXPECT_EQ(dir.Read("general.idx"), " 2 \r\n");
  EXPECT_EQ(Titles(paths.messages), (std::vector<std::string>{" 1 One", " 2 Two"}));
}

TEST_F(BaseFilesTest, AFullBasePurgesItsOldestAndRenumbers) {
  for (const char* t : {"A", "B", "C"}) AppendToBase(paths, Header(t), "text", 3);
  StoreResult r = AppendToBase(paths, Header("D"), "text", 3);
  // The number returned is the one before the purge: D is stored as fourth, then A goes and D
  // becomes 3.
  EXPECT_EQ(r.number, 4);
  EXPECT_TRUE(r.purged);
  EXPECT_EQ(r.countAfter, 3);
  EXPECT_EQ(Titles(paths.messages), (std::vector<std::string>{" 1 B", " 2 C", " 3 D"}));
  EXPECT_EQ(dir.Read("general.idx"), " 3 \r\n");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().filename().string().find("tmp") != std::string::npos) << entry.path();
}

TEST_F(BaseFilesTest, ABaseAlreadyPastItsMaximumIsNotPurged) {
  dir.Write("general.idx", " 7 \r\n");
  StoreResult r = AppendToBase(paths, Header("A"), "text", 5);
  // A purge comes when a store steps over the maximum, as 3 to 4 does in the test above; here 7 to
  // 8 starts beyond 5.
  EXPECT_EQ(r.number, 8);
  EXPECT_FALSE(r.purged);
  EXPECT_EQ(dir.Read("general.idx"), " 8 \r\n");
}

// A node killed between the append and the index write leaves the index one short; one
// killed inside the purge leaves it one over. The next store numbers from the file and puts
// the index right.
TEST_F(BaseFilesTest, AnIndexOutOfStepWithTheFileIsPutRightByTheNextStore) {
  for (const char* index : {" 2 \r\n", " 4 \r\n"}) {
    SCOPED_TRACE(index);
    std::filesystem::remove(paths.messages);
    std::filesystem::remove(paths.index);
    for (const char* t : {"A", "B", "C"}) AppendToBase(paths, Header(t), "text", 100);
    dir.Write("general.idx", index);
    // Trusting the index would give 3 again or skip to 5; the three records in the file give 4
    // both times.
    EXPECT_EQ(AppendToBase(paths, Header("D"), "text", 100).number, 4);
    EXPECT_EQ(dir.Read("general.idx"), " 4 \r\n");
    EXPECT_EQ(Titles(paths.messages),
              (std::vector<std::string>{" 1 A", " 2 B", " 3 C", " 4 D"}));
  }
}

TEST_F(BaseFilesTest, APurgeCountsTheIndexFromTheFile) {
  for (const char* t : {"A", "B", "C"}) AppendToBase(paths, Header(t), "text", 3);
  dir.Write("general.idx", " 2 \r\n");  // a store killed before its index write
  // By the index this would be message 3 of 3 and nothing would go; the file makes it the fourth.
  StoreResult r = AppendToBase(paths, Header("D"), "text", 3);
  EXPECT_TRUE(r.purged);
  EXPECT_EQ(Titles(paths.messages), (std::vector<std::string>{" 1 B", " 2 C", " 3 D"}));
  EXPECT_EQ(dir.Read("general.idx"), " 3 \r\n");
}

TEST_F(BaseFilesTest, ARecordCutShortOnDiskIsClosedBeforeTheNextOne) {
  // Ends inside the text with no closing mark, so a record written right behind it would be read
  // as more of this one.
  dir.Write("general.dat", " 1 \r\nOld\r\nAll\r\nn\r\nCut\r\nd\r\nt\r\nhalf a te");
  dir.Write("general.idx", " 1 \r\n");
  AppendToBase(paths, Header("New"), "text", 100);
  EXPECT_EQ(Titles(paths.messages), (std::vector<std::string>{" 1 Cut", " 2 New"}));
}

TEST_F(BaseFilesTest, ProcessesPostingAtOnceGetDistinctNumbers) {
  constexpr int kWriters = 4, kPosts = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < kPosts; ++i) AppendToBase(paths, Header("P"), "text", 60);
      // Skips gtest's reports and the fixture's clean-up, which belong to the parent.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
  }
  // 100 posts into a base of 60: numbers 1..60, one each, and the index agrees.
  auto titles = Titles(paths.messages);
  ASSERT_EQ(titles.size(), 60u);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(titles[i], NumberField(i + 1) + "P");
  EXPECT_EQ(dir.Read("general.idx"), " 60 \r\n");
}

}  // namespace
}  // namespace tolvan::test

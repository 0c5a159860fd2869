/*
 * Tests how callers' records are found, loaded, saved and numbered, mostly by comparing exact file
 * bytes in a temporary directory. Loading fills the node's `user`, `ext` and `call`, and saving
 * writes them back, so a test changes those fields in between and reads the file again.
 * AssignUserNumber ties together the record, user.lst and the total in status.dat, and the last
 * tests check that these agree when nodes compete, a name is already taken or status.dat is lost.
 */
#include "users/user_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "data/password.h"
#include "data/status_file.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

std::string RecordText(const std::string& name, const std::string& password,
                       const std::string& level = "50") {
  return CrLfLines({name, "Real " + name, "[555]123/4567", "80", "Amiga", "1 Road", "Town, St",
                    "12345", "Baker", "1-1-70", "A Friend", "N/A", password, level, "No"});
}

TEST(FindUser, DigitsNameARecordNamesGoThroughTheList) {
  TestNode t;
  t.dir.Write("user/5.dat", RecordText("Five Guy", "PW"));
  // Blank lines before and between the pairs must not throw the reader out of step. Ann Lee has no
  // 3.dat, yet her name is found, because a name is looked up in the list alone.
  t.dir.Write("user/user.lst", "\r\nAnn Lee\r\n 3 \r\n\r\nFive Guy\r\n 5 \r\n");
  t.dir.Write("x.dat", RecordText("Outside", "PW"));  // what "../x" would name
  t.dir.Write("user/6.dat", "Six Guy\r\nCut Short\r\n");
  struct Case {
    const char* typed;
    int number;  // 0: not found
    const char* userName;
  };
  // Names must match in case, so "ann lee" is not found. "007" is not taken for a user number
  // either.
  const Case cases[] = {
      {"5", 5, "Five Guy"}, {"Ann Lee", 3, "Ann Lee"}, {"ann lee", 0, ""},
      {"Nobody", 0, ""},    {"../x", 0, ""},           {"007", 0, ""},
      {"3", 0, ""},  // digits without a record file are searched as a name
      {"6", 6, ""},  // a damaged record still names its user, never a new caller
  };
  for (const Case& c : cases) {
    auto found = FindUser(t.node, c.typed);
    if (c.number == 0) {
      EXPECT_FALSE(found) << c.typed;
      continue;
    }
    ASSERT_TRUE(found) << c.typed;
    EXPECT_EQ(found->number, c.number) << c.typed;
    EXPECT_EQ(found->userName, c.userName) << c.typed;
  }
}

TEST(UserRecord, SavedWithCrLfAndLoadedBack) {
  TestNode t;
  // A password that already looks like a hash is saved unchanged, so the whole file can be
  // compared byte for byte.
  t.dir.Write("user/2.dat", RecordText("Ann Lee", "$argon2id$stand-in", "99"));
  LoadUser(t.node, 2);
  EXPECT_TRUE(t.node.call.userLoaded);
  EXPECT_EQ(t.node.call.userNumber, 2);
  EXPECT_EQ(t.node.call.securityLevel, 99);
  EXPECT_FALSE(t.node.call.graphicsAllowed);  // ibmGraphics "No"
  EXPECT_EQ(t.node.user.cityState, "Town, St");
  t.node.user.cityState = "Elsewhere";
  SaveUser(t.node);
  std::string expected = RecordText("Ann Lee", "$argon2id$stand-in", "99");
  // 8 is the length of "Town, St"; all the other lines must come back as they were.
  expected.replace(expected.find("Town, St"), 8, "Elsewhere");
  EXPECT_EQ(t.dir.Read("user/2.dat"), expected);
}

TEST(UserRecord, MissingRecordIsAFailureNotAnEmptyUser) {
  TestNode t;
  EXPECT_THROW(LoadUser(t.node, 4), std::system_error);
  EXPECT_FALSE(t.node.call.userLoaded);
}

TEST(Password, StoredOnlyAsAHash) {
  TestNode t;
  t.node.user = {};
  t.node.user.userName = "Ann Lee";
  t.node.user.password = "SECRET";
  t.node.call.userNumber = 1;
  SaveUser(t.node);
  const std::string file = t.dir.Read("user/1.dat");
  EXPECT_EQ(file.find("SECRET"), std::string::npos);
  // Saving also replaces the plain password in memory with its hash, so the text typed does not
  // stay in the user record.
  EXPECT_TRUE(IsPasswordHash(t.node.user.password));
  EXPECT_NE(file.find("\r\n" + t.node.user.password + "\r\n"), std::string::npos);
  EXPECT_TRUE(PasswordMatches(t.node.user.password, "SECRET"));
  EXPECT_FALSE(PasswordMatches(t.node.user.password, "SECRET2"));
  // Saving again keeps the hash as it is.
  const std::string hash = t.node.user.password;
  // Hashing the hash would lock the user out, as the typed password would no longer match.
  SaveUser(t.node);
  EXPECT_EQ(t.node.user.password, hash);
}

TEST(Password, PlainRecordsFromOlderBoardsAreComparedDirectly) {
  EXPECT_TRUE(PasswordMatches("SECRET", "SECRET"));
  EXPECT_FALSE(PasswordMatches("SECRET", "SECRE"));
  EXPECT_FALSE(IsPasswordHash(std::string(22, 'X')));
  // A damaged record without a password lets nobody in.
  EXPECT_FALSE(PasswordMatches("", ""));
}

class ExtensionTest : public ::testing::Test {
 protected:
  // SaveExtension writes nothing when one of these three texts is blank or the number is 0, so all
  // are filled in here. Number 7 makes the file user/7.ext.
  void SetUp() override {
    t.node.user.userName = "Ann Lee";
    t.node.user.cityState = "Town, St";
    t.node.user.password = "$argon2id$stand-in";
    t.node.call.userNumber = 7;
  }
  TestNode t;
};

TEST_F(ExtensionTest, NewDayGivesTheDailyMinutesSameDayKeepsThem) {
  // The date of the last call comes first and the minutes left come last. With the clock a day
  // later the 17 is dropped for the daily 60; with the clock on the same date it is kept.
  t.dir.Write("user/7.ext", "03-01-1992\r\n 3 \r\n 4 \r\n 12345678 \r\n 0 \r\n 17 \r\n");
  t.clock.date = "03-02-1992";
  LoadExtension(t.node);
  EXPECT_EQ(t.node.call.minutesLeft, 60);
  EXPECT_TRUE(t.node.call.timeLimitOn);
  EXPECT_EQ(t.node.ext.uploadFiles, 3);
  // Byte counts are held to seven digits: 12345678 becomes 1.234568E+07, and that rounded form is
  // what gets saved.
  EXPECT_EQ(t.node.ext.uploadBytesText, " 1.234568E+07");
  EXPECT_EQ(t.node.ext.scanMonth, "03");
  EXPECT_EQ(t.node.ext.scanDayValue, 1);
  EXPECT_EQ(t.node.ext.scanYear, "1992");

  t.clock.date = "03-01-1992";
  LoadExtension(t.node);
  EXPECT_EQ(t.node.call.minutesLeft, 17);

  t.node.call.minutesLeft = 12;
  t.node.ext.downloadBytes = 2.5e9;
  SaveExtension(t.node);
  EXPECT_EQ(t.dir.Read("user/7.ext"),
            "03-01-1992\r\n 3 \r\n 4 \r\n 1.234568E+07 \r\n 2.5E+09 \r\n 12 \r\n");
}

TEST_F(ExtensionTest, MissingExtensionIsCreated) {
  LoadExtension(t.node);
  // The new file is dated 01-01-1980, while the node in memory has 01-01-1992 as the last call and
  // takes its scan year from that.
  EXPECT_EQ(t.dir.Read("user/7.ext"), "01-01-1980\r\n0\r\n0\r\n0\r\n0\r\n 60 \r\n");
  EXPECT_EQ(t.node.call.minutesLeft, 60);
  EXPECT_EQ(t.node.ext.lastCallDate, "01-01-1992");
  EXPECT_EQ(t.node.ext.scanYearValue, 1992);
  EXPECT_EQ(t.node.ext.downloadFilesText, " 0");
}

TEST_F(ExtensionTest, NothingIsWrittenWithoutALoadedCaller) {
  t.node.ext.lastCallDate = "12-22-2026";
  // Blanks one field at a time and restores the record after each, so every field is shown to stop
  // the write by itself.
  for (auto blank : {&UserRecord::userName, &UserRecord::cityState, &UserRecord::password}) {
    UserRecord saved = t.node.user;
    t.node.user.*blank = "";
    SaveExtension(t.node);
    t.node.user = saved;
  }
  t.node.call.userNumber = 0;  // an application not yet saved
  SaveExtension(t.node);
  EXPECT_TRUE(ListFiles(t.dir.path() + "/user").empty());
}

TEST(AssignUserNumber, NineNodesAtOnceGetNineNumbers) {
  TestNode t;
  constexpr int kNodes = 9;
  std::vector<pid_t> children;
  for (int i = 0; i < kNodes; ++i) {
    // Each child has its own copy of the node, so the nine can only meet through the files. The
    // number comes back as the exit status, which holds it because it is below 256, and _exit
    // leaves without running destructors on the directory they share.
    pid_t pid = fork();
    if (pid == 0) {
      t.node.user.userName = "Caller " + std::to_string(i);
      _exit(AssignUserNumber(t.node));
    }
    children.push_back(pid);
  }
  std::set<int> numbers;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    numbers.insert(WEXITSTATUS(status));
  }
  // Nine different numbers from 1 to 9 mean none was given twice and none was skipped.
  EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  LineReader list(t.dir.path() + "/user/user.lst");
  std::set<int> listed;
  std::set<std::string> names;
  std::string name;
  while (list.Next(name)) {
    names.insert(name);
    listed.insert(static_cast<int>(list.Number()));
  }
  EXPECT_EQ(listed, numbers);
  EXPECT_EQ(names.size(), 9u);
  EXPECT_EQ(ReadStatusFile(t.node).totalUsers, " 9");
}

TEST(AssignUserNumber, ANameListedMeanwhileGetsNoNumber) {
  TestNode t;
  t.node.user.userName = "Ann Lee";
  t.clock.time = "10:11:12";
  EXPECT_EQ(AssignUserNumber(t.node), 1);
  EXPECT_EQ(t.dir.Read("user/user.lst"), "Ann Lee\r\n 1 \r\n");
  EXPECT_EQ(ReadStatusFile(t.node).lastCaller, "Ann Lee/10:11:12");
  // The name is now in the list, so the second call returns 0 and leaves both the list and the
  // total alone.
  EXPECT_EQ(AssignUserNumber(t.node), 0);
  EXPECT_EQ(t.dir.Read("user/user.lst"), "Ann Lee\r\n 1 \r\n");
  EXPECT_EQ(ReadStatusFile(t.node).totalUsers, " 1");
}

// A lost status.dat starts the users total afresh; the listed users' records stay theirs.
TEST(AssignUserNumber, ALostStatusFileNeverWritesOverAListedUser) {
  TestNode t;
  for (const char* name : {"Ann Lee", "Bo Berg"}) {
    t.node.user = UserRecord{};
    t.node.user.userName = name;
    AssignUserNumber(t.node);
  }
  const std::string ann = t.dir.Read("user/1.dat");
  std::filesystem::remove(t.dir.path() + "/data/status.dat");
  t.node.user = UserRecord{};
  t.node.user.userName = "Cy New";
  // Counting from the lost total alone would give number 1 again and overwrite Ann Lee's record.
  // The list still holds 1 and 2, so the next number is 3, and the total is brought back to 3 as
  // well.
  EXPECT_EQ(AssignUserNumber(t.node), 3);
  EXPECT_EQ(t.dir.Read("user/1.dat"), ann);
  EXPECT_EQ(t.dir.Read("user/user.lst"), "Ann Lee\r\n 1 \r\nBo Berg\r\n 2 \r\nCy New\r\n 3 \r\n");
  EXPECT_EQ(ReadStatusFile(t.node).totalUsers, " 3");
}

}  // namespace
}  // namespace tolvan::test

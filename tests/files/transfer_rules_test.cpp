/*
 * Checks the rules behind transfers by calling them directly, without a node or a caller. The
 * time, date and name rules need only values, while the two file rules work on real files and
 * links in a TempDir of their own, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_listing.h"
#include "files/transfers.h"
#include "files/uploads.h"
#include "harness/test_node.h"
#include "os/contained_file.h"

namespace tolvan::test {
namespace {

// Less than a minute counts as 1, and the odd 30 seconds after ten minutes are dropped. An end
// earlier than the start falls on the next day: 23:58 to 00:02 is 2 + 2 = 4.
TEST(TransferRules, MinutesBetweenTimesOfDay) {
  struct Case {
    const char *start, *end;
    int minutes;
  } cases[] = {{"12:00:01", "12:00:59", 1},
               {"12:00:59", "12:01:00", 1},
               {"12:00:00", "12:10:30", 10},
               {"23:58:00", "00:02:00", 4},
               {"00:00:00", "23:59:00", 1439}};
  for (const Case& c : cases) EXPECT_EQ(MinutesBetween(c.start, c.end), c.minutes) << c.start;
}

TEST(TransferRules, NewFilesAreThoseSinceThePreviousCallInItsYear) {
  auto added = [](const char* date) { return FileRecord{"F", "", " 1", "", date, ""}; };
  EXPECT_TRUE(IsNewRecord(added("03-15-2025"), 2025, 3, 15));  // the same day
  EXPECT_TRUE(IsNewRecord(added("12-01-2025"), 2025, 3, 15));
  EXPECT_FALSE(IsNewRecord(added("03-14-2025"), 2025, 3, 15));
  EXPECT_FALSE(IsNewRecord(added("01-02-2026"), 2025, 3, 15));  // a later year is not new
}

// Only a plain 8.3 name of letters, digits, '-' and '_' with at most one dot is usable.
TEST(TransferRules, UploadNames) {
  // COM1 and GATE1 are devices but COM10 and GATE12 are not, and CONFIG.SYS is not taken for CON;
  // AUXFILE.ZIP, however, is caught by its beginning. ABCDEFGH and ABCDEFGHI sit on either side of
  // the eight-character limit.
  struct Case {
    const char* name;
    UploadName kind;
  } cases[] = {
      {"CON", UploadName::Console},         {"LPT", UploadName::Device},
      {"AUXFILE.ZIP", UploadName::Device},  {"COM1", UploadName::Device},
      {"GATE1", UploadName::Device},        {"COM10", UploadName::Usable},
      {"CONFIG.SYS", UploadName::Usable},   {"GATE12", UploadName::Usable},
      {"..", UploadName::Refused},          {".PROFILE", UploadName::Refused},
      {"A/B", UploadName::Refused},         {"C:X", UploadName::Refused},
      {"A\\B", UploadName::Refused},        {"", UploadName::Refused},
      {"FILE-1_2.ZIP", UploadName::Usable}, {"ABCDEFGH.ZIP", UploadName::Usable},
      {"ABCDEFGHI", UploadName::Refused},   {"A.ZIPX", UploadName::Refused},
      {"A.B.C", UploadName::Refused},       {"X.", UploadName::Refused},
      {"A B", UploadName::Refused},         {"|P.TXT", UploadName::Refused},
      {"A\x1b[2JB", UploadName::Refused},   {"A\r\n\xA7\r\nB", UploadName::Refused},
      {"\xC4.TXT", UploadName::Refused},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyUploadName(c.name), c.kind) << c.name;
}

TEST(TransferRules, OnlyRegularFilesInsideTheDirectoryAreReached) {
  namespace fs = std::filesystem;
  TempDir dir;
  dir.Write("area/GAME.ZIP", "x");
  dir.Write("secret.txt", "s");
  dir.Write("area/sub/DEEP.TXT", "d");
  // The link's target exists, so OUT.TXT can only be refused for leading outside the area, not for
  // being absent.
  fs::create_symlink(dir.path() + "/secret.txt", dir.path() + "/area/OUT.TXT");
  fs::create_symlink("GAME.ZIP", dir.path() + "/area/SAME.ZIP");
  const std::string area = dir.path() + "/area";
  // sub is refused as a directory, and sub/DEEP.TXT although it lies beneath the area: only names
  // directly in it are reached.
  for (const char* name :
       {"../secret.txt", "/etc/passwd", "..", ".", "sub", "sub/DEEP.TXT", "OUT.TXT", "NONE.ZIP"})
    EXPECT_FALSE(FileInsideDirectory(area, name)) << name;
  EXPECT_TRUE(FileInsideDirectory(area, "GAME.ZIP"));
  EXPECT_TRUE(FileInsideDirectory(area, "game.zip"));  // stored names ignore letter case
  EXPECT_TRUE(FileInsideDirectory(area, "SAME.ZIP"));  // a link that stays inside
}

TEST(TransferRules, MovingInNeverReplaces) {
  TempDir dir;
  dir.Write("a", "new");
  dir.Write("b", "old");
  // The refused move must also leave a where it was, because the move to c below takes the same
  // file.
  EXPECT_FALSE(MoveWithoutReplacing(dir.path() + "/a", dir.path() + "/b"));
  EXPECT_EQ(dir.Read("b"), "old");
  EXPECT_TRUE(MoveWithoutReplacing(dir.path() + "/a", dir.path() + "/c"));
  EXPECT_EQ(dir.Read("c"), "new");
}

}  // namespace
}  // namespace tolvan::test

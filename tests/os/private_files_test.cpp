#include "os/private_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Whatever mode the sender gave, a received file ends 0600; what is no regular file of its
// own is refused and left as it was (a link's target untouched).
TEST(PrivateFiles, AReceivedFileGetsTheBoardsModeAndOnlyARegularFileIsTaken) {
  TempDir dir;
  for (mode_t sent : {04755, 02777, 01666, 0666, 0}) {
    const std::string path = dir.Write("SENT.TXT", "x");
    chmod(path.c_str(), sent);
    EXPECT_TRUE(MakePrivateRegularFile(path)) << std::oct << sent;
    EXPECT_EQ(ModeOf(path), 0600u) << std::oct << sent;
  }
  const std::string target = dir.Write("user.lst", "secret");
  chmod(target.c_str(), 0640);
  const std::string base = dir.path() + "/";
  ASSERT_EQ(symlink(target.c_str(), (base + "LINK.TXT").c_str()), 0);
  ASSERT_EQ(link(target.c_str(), (base + "HARD.TXT").c_str()), 0);
  ASSERT_EQ(mkfifo((base + "PIPE.TXT").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((base + "DIR.TXT").c_str(), 0755), 0);
  chmod((base + "PIPE.TXT").c_str(), 0644);  // whatever the test's umask
  chmod((base + "DIR.TXT").c_str(), 0755);
  for (const char* refused : {"LINK.TXT", "HARD.TXT", "PIPE.TXT", "DIR.TXT", "NONE.TXT"})
    EXPECT_FALSE(MakePrivateRegularFile(base + refused)) << refused;
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(ModeOf(base + "PIPE.TXT"), 0644u);
  EXPECT_EQ(ModeOf(base + "DIR.TXT"), 0755u);
}

}  // namespace
}  // namespace tolvan::test

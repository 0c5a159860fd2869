/*
 * Checks the file layer that the data files rest on: whole-file replacement, appending of records,
 * locks between processes, and the queries and directory calls. Failures are provoked with real
 * system limits and missing directories, and competition with forked processes, since locks and
 * torn writes show only between processes. The recurring demand is that a failed or competing
 * write leaves the earlier contents whole.
 */
#include "os/files.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

// Runs `body` in a child process and returns its exit code, so that process-wide limits
// and locks do not touch the test runner.
template <typename Body>
int InChild(Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // Exit codes lie between 0 and 255, so -1 can only mean that the child did not exit by itself.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives 0 on success and otherwise the errno carried by the system_error. Any other exception
// passes through to the test.
int ErrnoOf(void (*op)(const std::string&, std::string_view), const std::string& path,
            std::string_view bytes) {
  try {
    op(path, bytes);
    return 0;
  } catch (const std::system_error& e) {
    return e.code().value();
  }
}

TEST(WriteFileAtomic, ReplacesTheFileAndKeepsItsPermissions) {
  TempDir dir;
  std::string path = dir.Write("status.dat", "old contents\r\n");
  // The mode differs from the usual default of new files, so a replacement that did not copy it
  // would be noticed.
  chmod(path.c_str(), 0640);
  WriteFileAtomic(path, "new\r\n");
  EXPECT_EQ(ReadFile(path), "new\r\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  WriteFileAtomic(dir.path() + "/fresh.dat", "");
  // The exact list also proves that no temporary file stays behind.
  EXPECT_EQ(ListFiles(dir.path()), (std::vector<std::string>{"fresh.dat", "status.dat"}));
}

// A write that cannot complete (here the file size limit stands in for a full disk) leaves
// the old file and the old record list as they were, and no temporary file.
TEST(WriteFileAtomic, FailedWritesLeaveOldFilesIntact) {
  TempDir dir;
  std::string whole = dir.Write("users.dat", "12345");
  std::string list = dir.Write("callers.txt", "abcd");
  std::string big(100, 'x');
  int code = InChild([&] {
    // Going over the size limit raises SIGXFSZ, which kills the process by default. With the
    // signal ignored the write fails with EFBIG instead.
    signal(SIGXFSZ, SIG_IGN);
    // The limit is 10 bytes. The list already holds 4, so up to 6 bytes of the new record can land
    // before the failure, and AppendRecord has to take them back.
    rlimit limit{10, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (ErrnoOf(WriteFileAtomic, whole, big) != EFBIG) return 1;
    if (ErrnoOf(AppendRecord, list, big) != EFBIG) return 2;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFile(whole), "12345");
  EXPECT_EQ(ReadFile(list), "abcd");
  EXPECT_EQ(ListFiles(dir.path()), (std::vector<std::string>{"callers.txt", "users.dat"}));

  std::string lost = dir.path() + "/gone/x.dat";
  EXPECT_EQ(ErrnoOf(WriteFileAtomic, lost, "x"), ENOENT);
  EXPECT_EQ(ErrnoOf(AppendRecord, lost, "x"), ENOENT);
  try {
    WriteFileAtomic(lost, "x");
  } catch (const std::system_error& e) {
    // The message must name the path, or the failure could not be traced to a file.
    EXPECT_NE(std::string(e.what()).find(lost), std::string::npos) << e.what();
  }
}

TEST(AppendRecord, WholeRecordsFromTwoProcesses) {
  TempDir dir;
  std::string path = dir.path() + "/callers.txt";
  const std::string a(1000, 'a'), b(1000, 'b');
  pid_t other = fork();
  if (other == 0) {
    for (int i = 0; i < 100; ++i) AppendRecord(path, b);
    _exit(0);
  }
  for (int i = 0; i < 100; ++i) AppendRecord(path, a);
  waitpid(other, nullptr, 0);
  std::string all = ReadFile(path);
  // Two writers with 100 records of 1000 bytes each make 200000; a smaller size means that one
  // overwrote the other.
  ASSERT_EQ(all.size(), 200000u);
  // Records may alternate in any order, but each block of 1000 must come from one writer alone.
  for (size_t at = 0; at < all.size(); at += 1000) {
    std::string_view record(all.data() + at, 1000);
    EXPECT_TRUE(record == a || record == b) << "torn record at " << at;
  }
}

TEST(FileLock, SecondHolderWaitsUntilTheFirstLetsGo) {
  TempDir dir;
  std::string path = dir.path() + "/status.dat";
  int go[2], granted[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(granted), 0);
  // The other process starts before the lock is taken, so it does not inherit its descriptor.
  pid_t pid = fork();
  if (pid == 0) {
    // The child blocks here until the parent holds the lock, so its own attempt is surely the
    // second.
    char c;
    (void)!read(go[0], &c, 1);
    FileLock second(path);
    (void)!write(granted[1], "x", 1);
    _exit(0);
  }
  auto first = std::make_unique<FileLock>(path);
  (void)!write(go[1], "x", 1);
  pollfd p{granted[0], POLLIN, 0};
  // Nothing may arrive within 200 ms while the first lock is held. After its release the long
  // limit below only guards against hanging.
  EXPECT_EQ(poll(&p, 1, 200), 0) << "the second lock did not wait";
  first.reset();
  EXPECT_EQ(poll(&p, 1, 5000), 1) << "the second lock was never granted";
  waitpid(pid, nullptr, 0);
  for (int fd : {go[0], go[1], granted[0], granted[1]}) close(fd);
  // The lock is taken on a file beside the named one, and that file stays after the release.
  EXPECT_TRUE(FileExists(path + ".lck"));
}

TEST(FileLock, MissingDirectoryIsAFailure) {
  EXPECT_THROW(FileLock("/nonexistent-dir/status.dat"), std::system_error);
}

TEST(FileQueries, ListLengthsRemoveRenameAndSpace) {
  TempDir dir;
  dir.Write("b.zip", "12345");
  dir.Write("A.TXT", "");
  dir.Write("sub/inner.txt", "");
  const std::string& d = dir.path();
  // The directory "sub" is left out of the list, and a missing directory gives an empty list and
  // no error.
  EXPECT_EQ(ListFiles(d), (std::vector<std::string>{"A.TXT", "b.zip"}));
  EXPECT_TRUE(ListFiles(d + "/missing").empty());
  EXPECT_EQ(FileLength(d + "/b.zip"), 5);
  EXPECT_EQ(FileLength(d + "/A.TXT"), 0);
  // -1 stands for both a missing file and a directory, which keeps them apart from an empty file
  // with length 0.
  EXPECT_EQ(FileLength(d + "/missing"), -1);
  EXPECT_EQ(FileLength(d + "/sub"), -1);
  EXPECT_TRUE(FileExists(d + "/A.TXT"));
  EXPECT_FALSE(FileExists(d + "/sub"));

  RenameFile(d + "/b.zip", d + "/c.zip");
  EXPECT_EQ(FileLength(d + "/c.zip"), 5);
  EXPECT_THROW(RenameFile(d + "/b.zip", d + "/d.zip"), std::system_error);
  RemoveFile(d + "/c.zip");
  // Removing a missing file is no error, whereas renaming one throws.
  RemoveFile(d + "/c.zip");
  EXPECT_FALSE(FileExists(d + "/c.zip"));

  MakeDirectories(d + "/x/y/z");
  MakeDirectories(d + "/x/y/z");
  EXPECT_TRUE(ListFiles(d + "/x/y/z").empty());
  // A.TXT is a file, so no directory can be made below it.
  EXPECT_THROW(MakeDirectories(d + "/A.TXT/z"), std::system_error);

  EXPECT_GT(FreeSpaceKb(d), 0);
  EXPECT_THROW(FreeSpaceKb(d + "/missing"), std::system_error);
}

}  // namespace
}  // namespace tolvan::test

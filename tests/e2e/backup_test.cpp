// tolvan-admin backup while eight callers post, mail and upload on eight nodes: every archive
// restores into a board whose bases, users, mailboxes and lists are whole, and that answers a
// caller.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "harness/board_check.h"
#include "harness/busy_callers.h"
#include "harness/e2e_flows.h"
#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/test_node.h"

namespace tolvan::test {
namespace {

// Each caller gets a node of its own. With the split by i % 3 below, callers 0, 3 and 6 post, 1, 4
// and 7 mail, and 2 and 5 upload.
constexpr int kCallers = 8;
constexpr const char* kPassword = "SECRET7";

// Turns an index into a name, so 0 is "Caller A" and 7 is "Caller H". The index has to stay within
// 0 to 25 for the last character to be a letter.
std::string NameOf(int i) {
  return "Caller " + std::string(1, static_cast<char>('A' + i));
}

// Caller i posts twice, or mails, or uploads.
bool Busy(TestCaller& caller, const TestBoard& board, int i) {
  // The second name is the next caller in a ring, so caller 7 is paired with caller 0 and each
  // partner has an account.
  const BusyCaller part{board, NameOf(i), NameOf((i + 1) % kCallers), kPassword, i};
  if (!(PassBanner(caller))) return false;
  switch (i % 3) {
    case 0:
      return PostTwice(caller, part);
    case 1:
      return DeleteAndSendMail(caller, part);
    default:
      return Upload(caller, part);
  }
}

TEST(Backup, ArchivesTakenWhileCallersWorkRestoreIntoWholeWorkingBoards) {
  TestBoard board;
  for (int i = 0; i < kCallers; ++i) AddUser(board, i + 1, NameOf(i), kPassword);
  std::filesystem::create_directories(CallerDisk(board));
  ASSERT_EQ(board.StartTelnetNodes(kCallers).size(), static_cast<size_t>(kCallers));

  std::vector<std::unique_ptr<TestCaller>> callers;
  for (int i = 0; i < kCallers; ++i)
    callers.push_back(std::make_unique<TestCaller>(board.Port(),
                                                   CallerOptions{.connectTimeoutMs = 10000}));
  // Set to the full count before a thread starts, so the backup loop cannot find zero while
  // threads are still being launched.
  std::atomic<int> running = kCallers;
  // Char and not bool, because vector<bool> packs its elements into shared bits and threads
  // writing neighbouring ones would race.
  std::vector<char> done(kCallers, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kCallers; ++i)
    threads.emplace_back([&, i] {
      // Each thread writes its own element before it lowers the count, and the results are read
      // only after the join.
      done[i] = Busy(*callers[i], board, i);
      --running;
    });

  // Archives one after the other for as long as the callers work, and one after them.
  TempDir archives;
  std::vector<std::string> taken;
  int duringCalls = 0;
  // Archives are numbered by how many were taken before, so the first is 0.zip. The check inside
  // is non-fatal, so a failed backup does not cut the run short while the threads are still
  // joinable.
  auto backUp = [&] {
    const std::string archive = archives.path() + "/" + std::to_string(taken.size()) + ".zip";
    ProgramRun backup = RunToEnd({TOLVAN_ADMIN_BINARY, "--home", board.Dir(), "backup", archive});
    EXPECT_EQ(backup.status, 0) << backup.output;
    taken.push_back(archive);
  };
  while (running > 0) {
    backUp();
    // Counted only if a caller is still at work after the backup has ended, so an archive that
    // outlasted the last caller does not count.
    duringCalls += running > 0;
  }
  for (auto& thread : threads) thread.join();
  // Runs after the join, so this archive can hold the finished work of all eight callers.
  backUp();
  for (int i = 0; i < kCallers; ++i) EXPECT_TRUE(done[i]) << NameOf(i);
  EXPECT_GT(duringCalls, 0) << "no archive was taken while the callers worked";
  std::printf("backup: %zu archives, %d while callers were on\n", taken.size(), duringCalls);

  for (const std::string& archive : taken) {
    const std::string dir = archives.path() + "/restored-" + std::filesystem::path(archive).stem().string();
    ProgramRun restore = RunToEnd({TOLVAN_ADMIN_BINARY, "restore", archive, dir});
    ASSERT_EQ(restore.status, 0) << restore.output;
    TestBoard restored(dir);
    for (const std::string& fault : DataFileFaults(restored)) ADD_FAILURE() << archive << ": " << fault;
    EXPECT_EQ(LeftoverFiles(restored), std::vector<std::string>{}) << archive;
    EXPECT_FALSE(std::filesystem::exists(dir + "/node1.dat")) << "a call of the live board";
  }

  // The last archive holds everything the callers did; its board takes a caller.
  TestBoard restored(archives.path() + "/restored-" + std::to_string(taken.size() - 1));
  // Index 2 takes the upload branch, since 2 % 3 is 2.
  EXPECT_TRUE(std::filesystem::exists(restored.Path("files/general/UP2.BIN")));
  restored.StartNode({"NODE1"});
  TestCaller caller(restored.Port(), {.connectTimeoutMs = 10000});
  // NameOf(3) is "Caller D", one of those who posted, logging on with the password given before
  // the backup.
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller) && LogOn(caller, NameOf(3), kPassword))
      << caller.Transcript();
  EXPECT_TRUE(LogOffFromMainMenu(caller));
}

TEST(Backup, RestoreRefusesAFullFolderAndAnArchiveThatIsNoBoard) {
  TempDir temp;
  temp.Write("full/keep.txt", "mine");
  temp.Write("junk.zip", "not a zip");
  ProgramRun full = RunToEnd({TOLVAN_ADMIN_BINARY, "restore", temp.path() + "/junk.zip",
                              temp.path() + "/full"});
  EXPECT_EQ(full.status, 1) << full.output;
  ProgramRun junk = RunToEnd({TOLVAN_ADMIN_BINARY, "restore", temp.path() + "/junk.zip",
                              temp.path() + "/new"});
  EXPECT_EQ(junk.status, 1) << junk.output;
  EXPECT_TRUE(Contains(junk.output, "not a whole ZIP archive")) << junk.output;
  EXPECT_FALSE(std::filesystem::exists(temp.path() + "/new/tolvan.cnf"));
  // The file put there beforehand must still have its text after the refused restore.
  EXPECT_EQ(temp.Read("full/keep.txt"), "mine");
}

}  // namespace
}  // namespace tolvan::test

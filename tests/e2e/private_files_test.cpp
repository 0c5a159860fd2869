// What the board's programs create is the board account's alone whatever umask they were
// started with: a new board, and the files tolvan-admin, tolvan-qwk --toss and tolvan-ftn
// write into it, run from a shell whose umask is 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/e2e_flows.h"
#include "harness/run_program.h"
#include "harness/test_node.h"
#include "qwk/packet_writer.h"
#include "qwk/qwk_fields.h"
#include "qwk/zip_files.h"

namespace tolvan::test {
namespace {

namespace fs = std::filesystem;

const std::string kProgramFolder = fs::path(TOLVAN_BINARY).parent_path().string();

// Runs `argv` in `dir` with umask 0.
ProgramRun WithoutUmask(const std::string& dir, std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"/bin/sh", "-c", "umask 0 && cd \"$0\" && exec \"$@\"", dir});
  return RunToEnd(argv);
}

// The entries below `dir` that others may read, write or enter.
std::vector<std::string> OpenToOthers(const std::string& dir) {
  std::vector<std::string> open;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    if (lstat(entry.path().c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
    if (st.st_mode & 077)
      open.push_back(entry.path().string().substr(dir.size()) + " " +
                     std::to_string(st.st_mode & 0777));
  }
  return open;
}

TEST(PrivateFiles, EveryBoardProgramKeepsWhatItCreatesPrivateWhateverItsUmask) {
  TempDir temp;
  const std::string dir = temp.path() + "/board";
  temp.Write("password.txt", "ANCHOR42\n");
  ProgramRun made = WithoutUmask(temp.path(), {TOLVAN_BINARY, "--new-board", dir, "--bbs-name",
                                               "Harbour Lights", "--sysop-name", "Ada Quill",
                                               "--sysop-password-file", "password.txt"});
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_EQ(OpenToOthers(dir), std::vector<std::string>{});
  struct stat program {};
  ASSERT_EQ(stat((dir + "/bin/zmodem-u").c_str(), &program), 0);
  EXPECT_EQ(program.st_mode & 0777, 0700u);

  ProgramRun admin =
      WithoutUmask(dir, {kProgramFolder + "/tolvan-admin", "level", "Ada Quill", "98"});
  EXPECT_EQ(admin.status, 0) << admin.output;
  EXPECT_EQ(WithoutUmask(dir, {kProgramFolder + "/tolvan-admin", "logons", "clear"}).status, 0);

  // A private reply makes Ada's mailbox, a public one a new message file. The board's packet
  // name comes from its own name.
  qwk::WriteZip(temp.path() + "/ADA.REP",
                {{"HARBOURL.MSG",
                  qwk::Field("HARBOURL", 128) +
                      qwk::MessageBlocks({0, 0, "ADA QUILL", "ADA QUILL", "Note", "12-25-2026",
                                          "12:00:00", "To myself.", true},
                                         1) +
                      qwk::MessageBlocks({2, 2, "ADA QUILL", "ALL", "Hello", "12-25-2026",
                                          "12:00:00", "Hello all.", false},
                                         2)}});
  ProgramRun tossed =
      WithoutUmask(dir, {kProgramFolder + "/tolvan-qwk", "--toss", "1", temp.path() + "/ADA.REP"});
  EXPECT_EQ(tossed.status, 0) << tossed.output;
  EXPECT_TRUE(fs::exists(dir + "/user/1.eml")) << tossed.output;

  // Echomail: the folders and files of a scan, a toss and a poll.
  std::ofstream(dir + "/ftn.cnf") << "address = 21:1/101\nuplink = 21:1/100\npassword = Pw\n"
                                     "inbound = ftn/in\noutbound = ftn/out\narea TOLVAN.NET 2\n";
  fs::permissions(dir + "/ftn.cnf", fs::perms::owner_read | fs::perms::owner_write);
  for (const char* step : {"scan", "toss", "poll"}) {
    ProgramRun ftn = WithoutUmask(dir, {kProgramFolder + "/tolvan-ftn", step});
    EXPECT_EQ(ftn.status, 0) << step << ": " << ftn.output;
  }
  EXPECT_TRUE(fs::exists(dir + "/ftn.log"));
  EXPECT_EQ(OpenToOthers(dir), std::vector<std::string>{});
}

}  // namespace
}  // namespace tolvan::test

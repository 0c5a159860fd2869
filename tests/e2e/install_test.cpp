// Installing for real: `cmake --install` into a prefix of its own, `tolvan --new-board` from
// the installed program, and a caller reaching the name prompt of that board.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "harness/e2e_flows.h"
#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace fs = std::filesystem;

namespace tolvan::test {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(Install, TheInstalledProgramMakesABoardThatTakesACaller) {
  TempDir temp;
  const std::string prefix = temp.path() + "/prefix";
  ProgramRun install = RunToEnd({TOLVAN_CMAKE, "--install", TOLVAN_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.status, 0) << install.output;

  const std::string program = prefix + "/bin/tolvan";
  EXPECT_EQ(ModeOf(program) & 0111, 0111u);
  EXPECT_TRUE(fs::is_regular_file(prefix + "/share/tolvan/board/tolvan.cnf"));
  EXPECT_EQ(ModeOf(prefix + "/share/tolvan/board/bin/LOGOFF") & 0100, 0100u);
  EXPECT_TRUE(fs::is_regular_file(prefix + "/share/tolvan/board/TEXT/src/MAINMENU.txt"));
  EXPECT_EQ(ModeOf(prefix + "/bin/tolvan-screens") & 0111, 0111u);
  EXPECT_TRUE(fs::is_regular_file(prefix + "/share/doc/tolvan/README.md"));
  const std::string unit = temp.Read("prefix/lib/systemd/system/tolvan@.service");
  EXPECT_TRUE(Contains(unit, "ExecStart=" + program + " NODE%i --headless --no-broker-start\n")) << unit;
  EXPECT_TRUE(Contains(unit, "User=tolvan\n"));
  const std::string webUnit = temp.Read("prefix/lib/systemd/system/tolvan-webadmin.service");
  EXPECT_TRUE(Contains(webUnit, "ExecStart=" + prefix + "/bin/tolvan-webadmin\n")) << webUnit;

  const std::string dir = temp.path() + "/myboard";
  temp.Write("password.txt", "ANCHOR42\n");
  ProgramRun made = RunToEnd({program, "--new-board", dir, "--bbs-name", "Harbour Lights",
                              "--sysop-name", "Ada Quill", "--sysop-password-file",
                              temp.path() + "/password.txt"});
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_TRUE(Contains(made.output, "cd " + dir + " && tolvan")) << made.output;
  EXPECT_TRUE(Contains(made.output, "Then call it:  telnet 127.0.0.1 2323")) << made.output;
  EXPECT_TRUE(Contains(made.output, prefix + "/share/tolvan/board")) << made.output;
  EXPECT_TRUE(Contains(made.output, "line 5")) << made.output;
  EXPECT_EQ(ModeOf(dir), 0700u);
  for (const char* cnf : {"tolvan.cnf", "node2.cnf", "node3.cnf", "node4.cnf", "node5.cnf"})
    EXPECT_EQ(ModeOf(dir + "/" + cnf), 0600u) << cnf;
  EXPECT_EQ(ModeOf(dir + "/bin/zmodem-d") & 0100, 0100u);
  // Nothing of the demo's passwords is left, and the board's name is drawn in its screens.
  ProgramRun grep = RunToEnd({"grep", "-rlE", "SYSDEMO|DOSDEMO", dir});
  EXPECT_EQ(grep.status, 1) << grep.output;
  // Nor the demo's name or its ports in what callers see and the board tells others: the
  // screens and their sources, the texts, the files, the catalogue's title, binkd's names.
  ProgramRun demo =
      RunToEnd({"grep", "-rliE", "demo|D E M O|2323|2222|8023", dir + "/TEXT", dir + "/text",
                dir + "/files", dir + "/data", dir + "/arealist.cnf", dir + "/binkd.conf"});
  EXPECT_EQ(demo.status, 1) << demo.output;
  EXPECT_TRUE(Contains(temp.Read("myboard/TEXT/WELCOME.ANS"), "HARBOUR LIGHTS"));
  EXPECT_TRUE(Contains(temp.Read("myboard/text/auto.msg"), "Welcome To Harbour Lights!"));
  EXPECT_TRUE(Contains(temp.Read("myboard/system.cnf"), "qwkId = HARBOURL\r\n"));
  const std::string settings = temp.Read("myboard/system.cnf");
  EXPECT_TRUE(Contains(settings, "bbsName = Harbour Lights\r\n")) << settings;
  EXPECT_TRUE(Contains(settings, "sysopName = Ada Quill\r\n")) << settings;
  EXPECT_TRUE(Contains(temp.Read("myboard/TEXT/MAINMENU.ANS"), "HARBOUR LIGHTS"));
  // One new system password for the board, in line 5 of every node file; the shell closed.
  std::string password;
  for (const char* cnf : {"tolvan.cnf", "node2.cnf", "node3.cnf", "node4.cnf", "node5.cnf"}) {
    LineReader lines(dir + "/" + cnf);
    std::vector<std::string> seven;
    for (int i = 0; i < 7; ++i) seven.push_back(lines.Line());
    EXPECT_EQ(seven[4].size(), 12u) << cnf;
    if (password.empty()) password = seven[4];
    EXPECT_EQ(seven[4], password) << cnf;
    EXPECT_EQ(seven[6], "") << cnf;
  }

  // The sysop's command line is installed next to the node and reads the new board.
  ProgramRun areas = RunToEnd({prefix + "/bin/tolvan-admin", "--home", dir, "areas"});
  EXPECT_EQ(areas.status, 0) << areas.output;
  EXPECT_TRUE(Contains(areas.output, "General Files")) << areas.output;

  // A directory that holds anything is refused and left as it was.
  temp.Write("busy/keep.txt", "mine");
  ProgramRun refused = RunToEnd({program, "--new-board", temp.path() + "/busy"});
  EXPECT_NE(refused.status, 0);
  EXPECT_TRUE(Contains(refused.output, "is not an empty directory")) << refused.output;
  EXPECT_EQ(temp.Read("busy/keep.txt"), "mine");
  EXPECT_FALSE(fs::exists(temp.path() + "/busy/tolvan.cnf"));

  // The sysop's account is user 1, level 99, with the password given.
  EXPECT_TRUE(Contains(made.output, "user 1, Ada Quill, level 99")) << made.output;
  LineReader record(dir + "/user/1.dat");
  EXPECT_EQ(record.Line(), "Ada Quill");
  EXPECT_TRUE(Contains(temp.Read("myboard/user/user.lst"), "Ada Quill\r\n 1 \r\n"));

  // The sysop logs on with the password and the board's new system password.
  TestBoard board(dir);
  board.StartNode({"NODE1"}, program);
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
  caller.Type("Ada Quill");
  caller.Enter();
  ASSERT_TRUE(caller.WaitFor("[Password]"));
  caller.Type("anchor42");
  caller.Enter();
  ASSERT_TRUE(caller.WaitFor("System Password"));
  caller.Type(password);
  caller.Enter();
  EXPECT_TRUE(ReachMainMenu(caller, false));
}

TEST(Install, ANewBoardRefusesASysopNameTheLogOnCouldNotTake) {
  TempDir temp;
  temp.Write("password.txt", "ANCHOR42\n");
  for (const char* name : {"Pipe |a Guy", "Con", "A Name Far Too Long For It"}) {
    ProgramRun made = RunToEnd({TOLVAN_BINARY, "--new-board", temp.path() + "/b", "--sysop-name",
                                name, "--sysop-password-file", temp.path() + "/password.txt"});
    EXPECT_NE(made.status, 0) << name;
    EXPECT_TRUE(Contains(made.output, "cannot be a user's name")) << made.output;
    EXPECT_FALSE(fs::exists(temp.path() + "/b/tolvan.cnf")) << name;
  }
}

}  // namespace
}  // namespace tolvan::test

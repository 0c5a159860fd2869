// tolvan-admin against a running node: a caller applies, the sysop changes the account from
// the command line, and the next call shows it; a deleted number stays unused; a file the
// sysop lists can be downloaded.
#include <gtest/gtest.h>

#include <random>

#include "data/password.h"
#include "harness/e2e_flows.h"
#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/tmux_driver.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// Exit statuses of the admin program. A change to an account that is on line is expected to end
// with 3; another failure below is expected to give 1.
constexpr int kDone = 0;
constexpr int kRefused = 3;

// Line 13 of user/1.dat: the password field.
std::string UserRecordLine(const TestBoard& board, int number) {
  LineReader record(board.Path("user/" + std::to_string(number) + ".dat"));
  for (int i = 1; i < 13; ++i) record.Line();
  return record.Line();
}

// The arguments are taken by value because the program and its --home are put in front of them;
// tests pass just the command and its operands.
ProgramRun Admin(const TestBoard& board, std::vector<std::string> args) {
  args.insert(args.begin(), {TOLVAN_ADMIN_BINARY, "--home", board.Dir()});
  return RunToEnd(args);
}

// Until the node has hung up and deleted its node file.
bool NodeIdle(const TestBoard& board) {
  // Looks every 50 ms for about ten seconds, then gives up with false, so a node that hangs fails
  // the test instead of blocking it.
  for (int waited = 0; waited < 10000; waited += 50) {
    if (!FileExists(board.Path("node1.dat"))) return true;
    usleep(50 * 1000);
  }
  return false;
}

// A fresh call up to the name prompt.
std::unique_ptr<TestCaller> Call(const TestBoard& board) {
  auto caller =
      std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 15000});
  // ASSERT can't be used in a function that returns a value. After a failure here the caller is
  // still handed back, and the test goes on to its next wait.
  EXPECT_TRUE(PassBanner(*caller) && PassDetection(*caller));
  return caller;
}

// Every test on this fixture starts with Jane Doe newly entered as user 1 and still on line at the
// main menu. A test that changes her account has to call HangUp first.
class AdminOnABoard : public ::testing::Test {
 protected:
  void SetUp() override {
    board.StartNode({"NODE1"});
    caller = Call(board);
    ASSERT_TRUE(Apply(*caller, Applicant{}) && ReachMainMenu(*caller, true));
  }
  // Logging off isn't enough, because the account counts as on line until the node file is gone. A
  // failed ASSERT leaves only this helper, not the test that called it.
  void HangUp() {
    ASSERT_TRUE(LogOffFromMainMenu(*caller));
    ASSERT_TRUE(NodeIdle(board));
  }

  // Declared before caller, so that it is destroyed after it and the connection closes while the
  // board still exists.
  TestBoard board;
  std::unique_ptr<TestCaller> caller;
};

TEST_F(AdminOnABoard, LevelPasswordAndLockShowAtTheNextLogOn) {
  // While she is on line: seen, and not changed behind her node's back.
  ProgramRun online = Admin(board, {"online"});
  EXPECT_EQ(online.status, kDone);
  EXPECT_TRUE(Contains(online.output, "Jane Doe")) << online.output;
  // The whole record is kept, to show that the refused command changed none of it.
  const std::string record = board.Read("user/1.dat");
  ProgramRun refused = Admin(board, {"level", "Jane Doe", "80"});
  EXPECT_EQ(refused.status, kRefused) << refused.output;
  EXPECT_TRUE(Contains(refused.output, "online on node 1")) << refused.output;
  EXPECT_EQ(board.Read("user/1.dat"), record);
  HangUp();

  EXPECT_EQ(Admin(board, {"level", "jane doe", "80"}).status, kDone);
  // The line end is not part of the password: the log-on further down types "fresh start" alone.
  board.Write("pw.txt", "fresh start\n");
  ProgramRun reset = Admin(board, {"password", "1", "--password-file", board.Path("pw.txt")});
  EXPECT_EQ(reset.status, kDone) << reset.output;
  ProgramRun users = Admin(board, {"users"});
  EXPECT_TRUE(Contains(users.output, "1  Jane Doe               80  ")) << users.output;
  EXPECT_FALSE(Contains(Admin(board, {"show", "1"}).output, "$argon2"));
  {
    SCOPED_TRACE("the old password is refused, the new one taken, the new level shown");
    auto again = Call(board);
    ASSERT_TRUE(again->WaitFor("[Name/User #]"));
    again->Type("Jane Doe");
    again->Enter();
    ASSERT_TRUE(again->WaitFor("[Password]"));
    again->Type("secret7");
    again->Enter();
    ASSERT_TRUE(again->WaitFor("!!ILLEGAL LOGON!!"));
    ASSERT_TRUE(PassPause(*again));
    // Goes on in the same call, since one wrong password doesn't end it.
    ASSERT_TRUE(LogOn(*again, "Jane Doe", "fresh start"));
    const std::string& seen = again->Transcript();
    const size_t label = seen.find("Your Sec Level:");
    ASSERT_NE(label, std::string::npos);
    // Looks only at the 40 characters from the label on, so that an 80 elsewhere in the transcript
    // can't pass for the level.
    EXPECT_TRUE(Contains(seen.substr(label, 40), "80")) << seen.substr(label, 40);
    ASSERT_TRUE(LogOffFromMainMenu(*again));
    // The lock command comes next and must not meet an account that is still on line.
    ASSERT_TRUE(NodeIdle(board));
  }

  EXPECT_EQ(Admin(board, {"lock", "1"}).status, kDone);
  {
    SCOPED_TRACE("a locked account is refused");
    auto locked = Call(board);
    ASSERT_TRUE(locked->WaitFor("[Name/User #]"));
    locked->Type("Jane Doe");
    locked->Enter();
    ASSERT_TRUE(locked->WaitFor("[Password]"));
    // This is the right password, so the refusal can only come from the lock.
    locked->Type("fresh start");
    locked->Enter();
    ASSERT_TRUE(locked->WaitFor("This Account Is Locked! - Please Contact The SysOp -"));
    ASSERT_TRUE(PassPause(*locked));
    EXPECT_TRUE(locked->WaitClosed());
    EXPECT_FALSE(Contains(locked->Transcript(), kMainPrompt));
    EXPECT_TRUE(LogShows(board, "node1.log", "[!] [Jane Doe] Account Is Locked - Log-On Refused"));
    ASSERT_TRUE(NodeIdle(board));
  }
  EXPECT_EQ(Admin(board, {"unlock", "Jane Doe"}).status, kDone);
  auto unlocked = Call(board);
  // Logs on by user number, where the earlier calls used the name.
  ASSERT_TRUE(LogOn(*unlocked, "1", "fresh start"));
  ASSERT_TRUE(LogOffFromMainMenu(*unlocked));
}

// On a terminal: the password typed twice, never echoed; a mistyped second one changes
// nothing; delete asks first.
TEST(AdminOnATerminal, PasswordTypedTwiceWithoutEchoAndDeleteAsks) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux missing";
  TestBoard board;
  AddUser(board, 1, "Jane Doe", "SECRET7");
  const std::string admin = TOLVAN_ADMIN_BINARY;
  {
    TmuxDriver differ({admin, "--home", board.Dir(), "password", "1"});
    ASSERT_TRUE(differ.WaitFor("New password:"));
    differ.SendText("first one");
    differ.SendKeys("Enter");
    ASSERT_TRUE(differ.WaitFor("Type it again:"));
    differ.SendText("second one");
    differ.SendKeys("Enter");
    ASSERT_TRUE(differ.WaitFor("the two passwords differ"));
    EXPECT_FALSE(Contains(differ.Capture(), "first one"));
  }
  // The line ends on both sides make this match a whole line: the old password is still in the
  // record as it was.
  EXPECT_TRUE(Contains(board.Read("user/1.dat"), "\r\nSECRET7\r\n"));
  {
    TmuxDriver typed({admin, "--home", board.Dir(), "password", "Jane Doe"});
    ASSERT_TRUE(typed.WaitFor("New password:"));
    typed.SendText("tmux pass");
    typed.SendKeys("Enter");
    ASSERT_TRUE(typed.WaitFor("Type it again:"));
    typed.SendText("tmux pass");
    typed.SendKeys("Enter");
    ASSERT_TRUE(typed.WaitFor("the password is changed"));
    EXPECT_FALSE(Contains(typed.Capture(), "tmux pass"));
  }
  // Typed in small letters, the new password must match in capitals.
  EXPECT_TRUE(PasswordMatches(UserRecordLine(board, 1), "TMUX PASS"));
  {
    TmuxDriver asked({admin, "--home", board.Dir(), "delete", "1"});
    ASSERT_TRUE(asked.WaitFor("[y/N]"));
    // A bare Enter takes the default, the capital N, and the record must survive it.
    asked.SendKeys("Enter");
    ASSERT_TRUE(asked.WaitFor("nothing was deleted"));
  }
  EXPECT_TRUE(FileExists(board.Path("user/1.dat")));
}

TEST_F(AdminOnABoard, ADeletedNumberIsNeverGivenOutAgain) {
  HangUp();
  // No terminal answers here, so --yes stands in for the question that the terminal test gets.
  ProgramRun removed = Admin(board, {"delete", "Jane Doe", "--yes"});
  EXPECT_EQ(removed.status, kDone) << removed.output;
  EXPECT_TRUE(Contains(removed.output, "Number 1 stays unused")) << removed.output;
  for (const char* gone : {"user/1.dat", "user/1.ext"})
    EXPECT_FALSE(FileExists(board.Path(gone))) << gone;
  // The list is now empty, yet the next applicant must get 2. The next number therefore can't come
  // from this list alone.
  EXPECT_EQ(board.Read("user/user.lst"), "");

  // Her name is free again; her number is not.
  auto next = Call(board);
  // The applicant has the same default name and another password, so this also shows that the name
  // can be taken again.
  ASSERT_TRUE(Apply(*next, Applicant{.password = "OTHER9"}));
  ASSERT_TRUE(ReachMainMenu(*next, true));
  EXPECT_TRUE(
      Contains(next->Transcript(), "Your User Number Is\x1b[33;1m [\x1b[36;1m 2\x1b[33;1m]"));
  ASSERT_TRUE(LogOffFromMainMenu(*next));
  EXPECT_EQ(board.Read("user/user.lst"), "Jane Doe\r\n 2 \r\n");
  EXPECT_FALSE(FileExists(board.Path("user/1.dat")));
}

TEST_F(AdminOnABoard, AnAddedFileIsListedAndDownloadable) {
  if (!FileExists("/usr/bin/rz")) GTEST_SKIP() << "lrzsz missing";
  std::string bytes(5000, '\0');
  // A fixed seed gives the same 5000 bytes in each run, and random values put control characters
  // and high bytes through the transfer.
  std::mt19937 random(7);
  for (char& c : bytes) c = static_cast<char>(random());
  board.Write("files/general/newgame.zip", bytes);
  // The caller stays on line during this, and the words after the file name are joined into one
  // description, "A New Game".
  ProgramRun added = Admin(board, {"add-file", "1", "newgame.zip", "A", "New", "Game"});
  EXPECT_EQ(added.status, kDone) << added.output;
  EXPECT_EQ(Admin(board, {"add-file", "2", "NEWGAME.ZIP", "Again"}).status, 1);

  caller->Type("f");
  ASSERT_TRUE(caller->WaitFor("File Menu/?=Help"));
  caller->Type("l");
  ASSERT_TRUE(caller->WaitFor("NEWGAME.ZIP"));
  ASSERT_TRUE(caller->WaitFor("A New Game"));
  ASSERT_TRUE(caller->WaitFor("File Menu/?=Help"));
  caller->Type("d");
  ASSERT_TRUE(caller->WaitFor("FileName : "));
  caller->Type("newgame.zip");
  caller->Enter();
  ASSERT_TRUE(caller->WaitFor("<A>dd To Batch"));
  caller->Type("z");
  ASSERT_TRUE(caller->WaitFor("Ready To Send"));
  // Reads to the end of the announcement, so that rz doesn't start on leftover text.
  ASSERT_TRUE(caller->WaitFor("...\r\n"));
  // A folder of its own keeps the received copy apart from the file being sent.
  const std::string dir = board.Path("caller-dir");
  MakeDirectories(dir);
  EXPECT_EQ(caller->RunTransfer({"/usr/bin/rz", "-q"}, dir), 0);
  ASSERT_TRUE(caller->WaitFor("-Transmitted"));
  // The caller's program names the file as the area's folder does.
  EXPECT_TRUE(board.Read("caller-dir/newgame.zip") == bytes);
}

}  // namespace
}  // namespace tolvan::test

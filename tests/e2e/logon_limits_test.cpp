// What stands between a guesser and the board over telnet: failed log-ons counted per
// account and per address across calls (and read by the shipped fail2ban filter), the time
// limit of a log-on, names that hold no codes, and files private to the board's account.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "harness/board_users.h"
#include "harness/e2e_flows.h"
#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/tmux_driver.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

constexpr const char* kFail2banRegex = "/usr/bin/fail2ban-regex";

std::unique_ptr<TestCaller> CallFrom(const TestBoard& board, const std::string& host) {
  auto caller = std::make_unique<TestCaller>(
      board.Port(), CallerOptions{.connectTimeoutMs = 15000, .fromHost = host});
  EXPECT_TRUE(PassBanner(*caller) && PassDetection(*caller));
  return caller;
}

bool Refused(TestCaller& caller, const std::string& name, const std::string& text) {
  if (!caller.WaitFor("[Name/User #]")) return false;
  caller.Type(name);
  caller.Enter();
  return caller.WaitFor(text) && caller.WaitClosed();
}

TEST(LogonLimits, FiveFailuresCloseTheAccountAndTheAddressAcrossCalls) {
  TestBoard board;
  AddUser(board, 1, "Jane Doe", "SECRET7");
  AddUser(board, 2, "Bob Roe", "BOBPASS");
  board.StartNode({"NODE1"});
  {
    auto guesser = CallFrom(board, "127.0.0.2");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WrongPassword(*guesser, "Jane Doe"));
    EXPECT_TRUE(guesser->WaitClosed());
  }
  {
    auto guesser = CallFrom(board, "127.0.0.2");
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(WrongPassword(*guesser, "Jane Doe"));
    // The address is closed for every account now.
    EXPECT_TRUE(Refused(*guesser, "Bob Roe", "Too Many Failed Log-Ons From Your Address"));
  }
  {
    // The next call from that address is turned away by the line broker, ringing no node.
    TestCaller again(board.Port(), CallerOptions{.connectTimeoutMs = 15000, .fromHost = "127.0.0.2"});
    EXPECT_TRUE(again.WaitFor("Too many failed log-ons from your address"));
    EXPECT_TRUE(again.WaitClosed());
  }
  {
    // The account is closed from every address, even with its right password...
    auto other = CallFrom(board, "127.0.0.3");
    EXPECT_TRUE(Refused(*other, "Jane Doe", "Too Many Failed Log-Ons For This Name"));
  }
  {
    // ...while other callers get in.
    auto other = CallFrom(board, "127.0.0.3");
    EXPECT_TRUE(LogOn(*other, "Bob Roe", "BOBPASS"));
  }
  const std::string log = board.Read("node1.log");
  EXPECT_TRUE(Contains(log, "%%% ILLEGAL LOGON %%% [Jane Doe] Wrong Password From 127.0.0.2 At ["));
  EXPECT_TRUE(Contains(log,
                       "%%% LOGON REFUSED %%% [Jane Doe] Too Many Failed Log-Ons For The "
                       "Account From 127.0.0.3 At ["));

  // The shipped fail2ban filter finds the five failures, each with the guesser's address.
  if (!FileExists(kFail2banRegex)) GTEST_SKIP() << "fail2ban is not installed";
  ProgramRun run = RunToEnd({kFail2banRegex, "-o", "ip", board.Path("node1.log"),
                             TOLVAN_SOURCE_DIR "/packaging/fail2ban/filter.d/tolvan.conf"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "127.0.0.2\n127.0.0.2\n127.0.0.2\n127.0.0.2\n127.0.0.2\n");
}

// Guesses from the network close the sysop's account on every line, but never at the
// node's own console, where the sysop logs on as always.
TEST(LogonLimits, FiveFailuresForTheSysopLeaveTheConsoleOpen) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  TestBoard board;
  AddBoardUser(board, {.number = 1, .name = "Sam Sysop", .password = "OPENUP", .level = "99"});
  board.StartNode({"NODE2"});
  {
    auto guesser = CallFrom(board, "127.0.0.2");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WrongPassword(*guesser, "Sam Sysop"));
    EXPECT_TRUE(guesser->WaitClosed());
  }
  {
    auto guesser = CallFrom(board, "127.0.0.3");
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(WrongPassword(*guesser, "Sam Sysop"));
    EXPECT_TRUE(Refused(*guesser, "Sam Sysop", "Too Many Failed Log-Ons For This Name"));
  }
  TmuxDriver console({TOLVAN_BINARY, "Local"}, {.workDir = board.Dir()});
  ASSERT_TRUE(console.WaitFor("...[Hit Enter]...", 10000)) << console.Capture();
  console.SendKeys("Enter");
  ASSERT_TRUE(console.WaitFor("[Press Any Key]")) << console.Capture();  // the welcome screen
  console.SendKeys("Enter");
  ASSERT_TRUE(console.WaitFor("[Name/User #]")) << console.Capture();
  console.SendText("Sam Sysop");
  console.SendKeys("Enter");
  ASSERT_TRUE(console.WaitFor("[Password]")) << console.Capture();
  console.SendText("OPENUP");
  console.SendKeys("Enter");
  ASSERT_TRUE(console.WaitFor("System Password")) << console.Capture();
  console.SendText("SYSDEMO");
  console.SendKeys("Enter");
  // A key for each screen that pauses, up to the main menu.
  bool atMenu = false;
  for (int screens = 0; screens < 12 && !atMenu; ++screens) {
    atMenu = console.WaitFor(kMainPrompt, 2000);
    if (!atMenu) console.SendKeys("Enter");
  }
  EXPECT_TRUE(atMenu) << console.Capture();
  EXPECT_TRUE(LogShows(board, "node1.log", "[=] [Sam Sysop] Successfully Logged In [=]"));
  EXPECT_FALSE(Contains(board.Read("node1.log"), "LOGON REFUSED"));
}

ProgramRun Admin(const TestBoard& board, std::vector<std::string> words) {
  words.insert(words.begin(), {TOLVAN_ADMIN_BINARY, "--home", board.Dir()});
  return RunToEnd(words);
}

// tolvan-admin shows what the nodes counted and opens an account, then an address, again.
TEST(LogonLimits, TheSysopSeesTheCountsAndClearsThem) {
  TestBoard board;
  AddUser(board, 1, "Jane Doe", "SECRET7");
  board.StartNode({"NODE1"});
  EXPECT_TRUE(Contains(Admin(board, {"logons"}).output, "No failed log-ons"));
  {
    auto guesser = CallFrom(board, "127.0.0.2");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WrongPassword(*guesser, "Jane Doe"));
    EXPECT_TRUE(guesser->WaitClosed());
    guesser = CallFrom(board, "127.0.0.2");
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(WrongPassword(*guesser, "Jane Doe"));
  }
  ProgramRun shown = Admin(board, {"logons"});
  EXPECT_EQ(shown.status, 0) << shown.output;
  std::istringstream rows(shown.output);
  int refused = 0;
  for (std::string row; std::getline(rows, row);) {
    const bool counted = row.starts_with("Jane Doe ") || row.starts_with("127.0.0.2 ");
    if (counted) {
      EXPECT_TRUE(Contains(row, "       5  ")) << row;
    }
    refused += counted && row.find(':') != std::string::npos;  // "Refused until hh:mm:ss"
  }
  EXPECT_EQ(refused, 2) << shown.output;

  EXPECT_EQ(Admin(board, {"logons", "clear", "Nobody Here"}).status, 1);
  EXPECT_EQ(Admin(board, {"logons", "forget"}).status, 2);
  EXPECT_EQ(Admin(board, {"logons", "clear", "jane doe"}).status, 0);
  {
    auto other = CallFrom(board, "127.0.0.3");
    EXPECT_TRUE(LogOn(*other, "Jane Doe", "SECRET7"));
  }
  {
    TestCaller shutOut(board.Port(), CallerOptions{.connectTimeoutMs = 15000, .fromHost = "127.0.0.2"});
    EXPECT_TRUE(shutOut.WaitFor("Too many failed log-ons from your address"));
  }
  const ProgramRun cleared = Admin(board, {"logons", "clear", "127.0.0.2"});
  EXPECT_EQ(cleared.output, "5 failed log-ons of 127.0.0.2 cleared.\n");
  {
    auto again = CallFrom(board, "127.0.0.2");
    EXPECT_TRUE(again->WaitFor("[Name/User #]"));
  }
  EXPECT_TRUE(Contains(board.Read("admin.log"), "logons clear: 5 failed log-ons of 127.0.0.2"));
}

TEST(LogonLimits, ALogOnNotCompletedInTimeEndsWhateverIsTyped) {
  TestBoard board;
  board.SetSetting("logonMaxSeconds", "2");
  board.StartNode({"NODE1"});
  auto caller = CallFrom(board, "127.0.0.2");
  ASSERT_TRUE(caller->WaitFor("[Name/User #]"));
  // An empty name now and then keeps the idle time-out away; two are allowed.
  for (int i = 0; i < 2; ++i) {
    caller->Type("Someone");
    for (int k = 0; k < 7; ++k) caller->Type("\b");
    caller->Drain(700);
  }
  caller->Type("Still Typing");
  EXPECT_TRUE(caller->WaitClosed(8000));
  EXPECT_TRUE(LogShows(board, "node1.log", "[*] Log-On Time Limit Exceeded [*]"));
}

TEST(LogonLimits, NamesHoldNoCodesAndTheBoardsFilesArePrivate) {
  TestBoard board;
  board.StartNode({"NODE1"});
  auto caller = CallFrom(board, "127.0.0.2");
  ASSERT_TRUE(Apply(*caller, Applicant{.name = "Pipe |a Guy"}));
  ASSERT_TRUE(ReachMainMenu(*caller, true));
  const size_t listed = caller->Transcript().size();
  caller->Type("u");
  ASSERT_TRUE(caller->WaitFor("Pipe A Guy"));
  ASSERT_TRUE(caller->WaitFor(kMainPrompt));
  // The user list shows the name, not the viewer's own street address.
  EXPECT_FALSE(Contains(caller->Transcript().substr(listed), "1 Main Street"));
  EXPECT_FALSE(Contains(board.Read("user/user.lst"), "|"));
  EXPECT_FALSE(Contains(board.Read("user/1.dat").substr(0, 40), "|"));

  // Files the node created for the caller are its account's alone.
  for (const char* file : {"user/1.dat", "user/1.ext", "node1.log"}) {
    struct stat st {};
    ASSERT_EQ(stat(board.Path(file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 077, 0u) << file << " mode " << std::oct << (st.st_mode & 0777);
  }
}

}  // namespace
}  // namespace tolvan::test

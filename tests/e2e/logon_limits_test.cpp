// What stands between a guesser and the board over telnet: failed log-ons counted per
// account and per address across calls (and read by the shipped fail2ban filter), the time
// limit of a log-on, names that hold no codes, and files private to the board's account.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "harness/e2e_flows.h"
#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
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

// One wrong password at the name prompt, up to the prompt again.
bool WrongPassword(TestCaller& caller, const std::string& name) {
  if (!caller.WaitFor("[Name/User #]")) return false;
  caller.Type(name);
  caller.Enter();
  if (!caller.WaitFor("[Password]")) return false;
  caller.Type("GUESS");
  caller.Enter();
  return caller.WaitFor("!!ILLEGAL LOGON!!") && PassPause(caller);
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

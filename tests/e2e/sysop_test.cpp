// The sysop's tools end to end: the sysop menu over telnet, and the tools of the node's own
// console (driven through tmux) during a call and between calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/board_users.h"
#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "harness/tmux_driver.h"

namespace tolvan::test {
namespace {

// Plays both sides of a sysop's work: callers come in over telnet, while a tmux terminal acts as
// the node's own console. The first tests start a node in the background and work through the
// sysop menu as a caller would. The console tests run the node inside tmux instead, press its
// function keys and check the effect on the caller's side, and the other way round. Results are
// also read back from the node's log, the user records and the chat status file, and the users are
// written before a node starts.
const BoardUser kSysop{.number = 1, .name = "Sam Sysop", .password = "OPENUP", .level = "99"};
// Level 50 is below the 99 that the sysop menu asks for, and the tests that change a level start
// from this value.
const BoardUser kCaller{.number = 2, .name = "Jane Doe", .password = "SECRET7", .level = "50"};

void AddUsers(TestBoard& board) {
  AddBoardUser(board, kSysop);
  AddBoardUser(board, kCaller);
}

TEST(SysopMenu, ASysopEditsAnotherUsersLevelAndACallerBelow99CannotEnter) {
  TestBoard board;
  AddUsers(board);
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    ASSERT_TRUE(LogOn(caller, "Jane Doe", "SECRET7"));
    caller.Type("*");
    // The prompt coming back shows that the key has been handled, so the check below does not
    // merely look too early.
    ASSERT_TRUE(caller.WaitFor(kMainPrompt));
    EXPECT_FALSE(Contains(caller.Transcript(), "SysOp Menu"));
    ASSERT_TRUE(LogOffFromMainMenu(caller));
  }
  // The only node has to finish with the first caller before it can answer again, hence the long
  // connect timeout.
  TestCaller sysop(board.Port(), {.connectTimeoutMs = 15000});
  ASSERT_TRUE(PassBanner(sysop) && PassDetection(sysop));
  ASSERT_TRUE(LogOnAsSysop(sysop, "Sam Sysop", "OPENUP"));
  sysop.Type("*");
  ASSERT_TRUE(sysop.WaitFor("SysOp Menu/?=Help"));
  sysop.Type("u");
  ASSERT_TRUE(sysop.WaitFor("[Choice]:"));
  sysop.Type("x");
  ASSERT_TRUE(sysop.WaitFor("Enter Name / #"));
  sysop.Type("2");
  sysop.Enter();
  ASSERT_TRUE(sysop.WaitFor("Tolvan User Editor"));
  ASSERT_TRUE(sysop.WaitFor("[Choice]:"));
  sysop.Type("e");
  ASSERT_TRUE(sysop.WaitFor("Sec. Level"));
  // The field opens with the old level in it, so two backspaces clear "50" before "75" is typed.
  sysop.Type("\b\b75");
  sysop.Enter();
  ASSERT_TRUE(sysop.WaitFor("[Choice]:"));
  sysop.Type("q");
  // Leaving the editor carries the call on as the chosen user: the greeting names Jane Doe and the
  // log notes the change. The sysop menu stays open for the steps below.
  ASSERT_TRUE(sysop.WaitFor("Welcome Back, ") && sysop.WaitFor("Jane Doe"));
  EXPECT_EQ(UserRecordLine(board, 2, 14), "75");
  EXPECT_TRUE(LogShows(board, "node1.log", " <> Changed To [Jane Doe]"));
  // The log display pauses after 23 lines; ESC there ends it.
  sysop.Type("l");
  ASSERT_TRUE(sysop.WaitFor("System Booted/Waiting For Call At"));
  ASSERT_TRUE(sysop.WaitFor("Press Any Key To Continue/[ESC] To End..."));
  sysop.Press("\x1b");
  ASSERT_TRUE(sysop.WaitFor("SysOp Menu/?=Help"));
  sysop.Type("q");
  ASSERT_TRUE(sysop.WaitFor(kMainPrompt));
  EXPECT_TRUE(LogOffFromMainMenu(sysop));
}

TEST(SysopMenu, TheRemoteShellOpensBehindTheDosPasswordOnTheCallersLine) {
  TestBoard board;
  AddUsers(board);
  board.StartNode({"NODE1"});
  TestCaller sysop(board.Port());
  ASSERT_TRUE(PassBanner(sysop) && PassDetection(sysop));
  // The log-on takes the user number in place of the name.
  ASSERT_TRUE(LogOnAsSysop(sysop, "1", "OPENUP"));
  sysop.Type("*");
  ASSERT_TRUE(sysop.WaitFor("SysOp Menu/?=Help"));
  sysop.Type("d");
  ASSERT_TRUE(sysop.WaitFor("Drop To Dos Password"));
  sysop.Type("nope");
  sysop.Enter();
  // A wrong password brings the same question again and does not end the call.
  ASSERT_TRUE(sysop.WaitFor("Drop To Dos Password"));
  // Lower case here and upper case in the next test: the password is accepted either way.
  sysop.Type("dosdemo");
  sysop.Enter();
  ASSERT_TRUE(sysop.WaitFor("Type 'EXIT' To Return.."));
  ASSERT_TRUE(sysop.WaitFor("Type exit to return to the board."));
  // The line's echo holds the sum as typed, so "marker-42" can only come from a shell that worked
  // it out.
  sysop.Type("echo marker-$((6*7))");
  sysop.Enter();
  ASSERT_TRUE(sysop.WaitFor("marker-42"));
  sysop.Type("exit");
  sysop.Enter();
  ASSERT_TRUE(sysop.WaitFor("SysOp Menu/?=Help", 15000));
  const std::string log = board.Read("node1.log");
  EXPECT_TRUE(Contains(log, ">> Wrong Drop To DOS Password Entered <<"));
  EXPECT_TRUE(Contains(log, ">> Dropped To DOS At ["));
  EXPECT_TRUE(Contains(log, ">> Returned From DOS ["));
  // The log tells of the failed try but must not hold the word that was typed, looked for here in
  // upper case.
  EXPECT_FALSE(Contains(log, "NOPE"));
  sysop.Type("q");
  ASSERT_TRUE(sysop.WaitFor(kMainPrompt));
  EXPECT_TRUE(LogOffFromMainMenu(sysop));
}

TEST(SysopMenu, HangingUpInTheRemoteShellEndsTheCall) {
  TestBoard board;
  AddUsers(board);
  board.StartNode({"NODE1"});
  {
    TestCaller sysop(board.Port());
    ASSERT_TRUE(PassBanner(sysop) && PassDetection(sysop));
    ASSERT_TRUE(LogOnAsSysop(sysop, "1", "OPENUP"));
    sysop.Type("*");
    ASSERT_TRUE(sysop.WaitFor("SysOp Menu/?=Help"));
    sysop.Type("d");
    ASSERT_TRUE(sysop.WaitFor("Drop To Dos Password"));
    sysop.Type("DOSDEMO");
    sysop.Enter();
    ASSERT_TRUE(sysop.WaitFor("Type exit to return to the board."));
  }
  // The block above ended with the shell still open, and destroying its caller dropped the line.
  // The node must notice this while the shell has the call.
  EXPECT_TRUE(LogShows(board, "node1.log", "Call Ended At"));
  // An answer to a new caller proves that the node has left the shell and is taking calls again.
  TestCaller next(board.Port(), {.connectTimeoutMs = 15000});
  EXPECT_TRUE(next.WaitFor("...[Hit Enter]...", 15000));
}

// The sysop's console in tmux with a caller logged on over telnet.
class SysopConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
    // The node is not started here, so that a test can still change settings or data files before
    // StartCall.
    AddUsers(board);
  }
  // The node on the terminal, and the caller at the main menu.
  void StartCall(const BoardUser& who = kCaller) {
    board.StartLines();  // the node on the terminal takes its callers from it
    // The node runs in the board's folder and must show its waiting screen before the caller
    // connects.
    tmux = std::make_unique<TmuxDriver>(std::vector<std::string>{TOLVAN_BINARY, "NODE1"},
                                        TmuxOptions{.workDir = board.Dir()});
    ASSERT_TRUE(tmux->WaitFor("Waiting For Calls..", 10000)) << tmux->Capture();
    caller = std::make_unique<TestCaller>(board.Port());
    ASSERT_TRUE(PassBanner(*caller) && PassDetection(*caller));
    ASSERT_TRUE(LogOn(*caller, who.name, who.password));
    // Function keys act on the call in progress, so no test goes on until the console shows who is
    // logged on.
    ASSERT_TRUE(tmux->WaitFor("[" + who.name + "]")) << tmux->Capture();
  }
  // Adds the console's screen to the failure and still returns the result, so a caller can stop
  // the test with ASSERT_TRUE or go on with EXPECT_TRUE.
  bool ConsoleShows(const std::string& text) {
    bool shown = tmux->WaitFor(text);
    if (!shown) ADD_FAILURE() << "the console lacks \"" << text << "\":\n" << tmux->Capture();
    return shown;
  }

  // Members are destroyed in reverse order: the caller hangs up, then the terminal goes, and the
  // board's folder outlives both.
  TestBoard board;
  std::unique_ptr<TmuxDriver> tmux;
  std::unique_ptr<TestCaller> caller;
};

// A caller raised to the sysop's level during the call is asked for the system password
// before the sysop menu opens; a wrong one ends the call.
TEST_F(SysopConsole, ALevelRaisedDuringTheCallStillNeedsTheSystemPassword) {
  StartCall();
  tmux->SendKeys("F8");
  ASSERT_TRUE(ConsoleShows("[1] Users Security Level   : 50"));
  // The first "1" picks the item and the next text is its new value. Unlike the sysop menu's
  // editor, no backspaces are needed.
  tmux->SendText("1");
  tmux->SendText("99");
  tmux->SendKeys("Enter");
  ASSERT_TRUE(ConsoleShows("[1] Users Security Level   : 99"));
  // The caller is held while the window is open, so the test waits for the notice of return before
  // typing for them.
  tmux->SendKeys("Escape");
  ASSERT_TRUE(caller->WaitFor("Has Returned, Thank You."));
  caller->Type("*");
  ASSERT_TRUE(caller->WaitFor("System Password"));
  caller->Type("GUESS");
  caller->Enter();
  EXPECT_TRUE(caller->WaitClosed());
  EXPECT_FALSE(Contains(caller->Transcript(), "SysOp Menu/?=Help"));
  EXPECT_TRUE(LogShows(board, "node1.log", "[>>>>> Bad System Password! <<<<<]"));
}

TEST_F(SysopConsole, F8ChangesTheLevelAndF2F3TheMinutes) {
  StartCall();
  tmux->SendKeys("F8");
  ASSERT_TRUE(caller->WaitFor("SysOp Is Working, Please Wait..."));
  ASSERT_TRUE(ConsoleShows("[1] Users Security Level   : 50"));
  EXPECT_TRUE(ConsoleShows("[2] Users Time Left [Mins] :"));
  tmux->SendText("1");
  tmux->SendText("60");
  tmux->SendKeys("Enter");
  ASSERT_TRUE(ConsoleShows("[1] Users Security Level   : 60"));
  tmux->SendKeys("Escape");
  ASSERT_TRUE(caller->WaitFor("Has Returned, Thank You."));
  // The new level is in the user's record while the call is still on, without waiting for the
  // log-off.
  EXPECT_EQ(UserRecordLine(board, 2, 14), "60");
  // The window showed on the console only.
  EXPECT_FALSE(Contains(caller->Transcript(), "Users Security Level"));

  // Draws a fresh prompt, so that the cursor's row is the one showing the minutes left.
  caller->Type("?");
  ASSERT_TRUE(caller->WaitFor(kMainPrompt));
  const std::string before = caller->Row(caller->Screen().Row());
  // Two presses up and one down must come to 5 more minutes, as steps of five give: 5 + 5 - 5.
  tmux->SendKeys("F2");
  tmux->SendKeys("F2");
  tmux->SendKeys("F3");
  // The minutes on screen are those of the last prompt, so a key is needed to have it drawn again.
  caller->Type("z");
  ASSERT_TRUE(caller->WaitFor(kMainPrompt));
  const std::string after = caller->Row(caller->Screen().Row());
  auto minutes = [](const std::string& row) {
    // Takes the number between the two spaces around it: in "x 55 Mins Left" the label starts at 4
    // and the space before the number is at 1, so two characters from 2 give "55".
    size_t at = row.find(" Mins Left");
    size_t from = row.rfind(' ', at - 1);
    return std::stoi(row.substr(from + 1, at - from - 1));
  };
  EXPECT_EQ(minutes(after), minutes(before) + 5) << before << "\n" << after;
}

// "[Chat!]" after a refused page reaches column 80: the key help of mode 2 leaves none of it.
TEST_F(SysopConsole, TheChatMarkLeavesNothingBehindWhenTheBarChangesMode) {
  // With the pager off, the page is refused at once and the caller is offered an email instead.
  board.Write("data/chatstat.dat", "No\r\n");
  StartCall();
  caller->Type("c");
  ASSERT_TRUE(caller->WaitFor("Email? ["));
  caller->Type("n");
  ASSERT_TRUE(caller->WaitFor(kMainPrompt));
  ASSERT_TRUE(ConsoleShows("[Chat!]"));
  tmux->SendKeys("F4");
  tmux->SendKeys("F4");
  ASSERT_TRUE(ConsoleShows("[10]Chat"));
  std::string screen = tmux->Capture();
  size_t start = 0;
  // Each of the 24 rounds steps past one line end, which leaves start at row 25, where the status
  // bar is.
  for (int row = 1; row < 25; ++row) start = screen.find('\n', start) + 1;
  const std::string bar = screen.substr(start, screen.find('\n', start) - start);
  // Takes the bar from seven places before its last visible character. A "]" left behind after the
  // help would make this "10]Chat]" and fail.
  EXPECT_EQ(bar.substr(bar.find_last_not_of(' ') - 7), "[10]Chat") << bar;
}

TEST_F(SysopConsole, F10ChatCarriesLinesBothWays) {
  StartCall();
  tmux->SendKeys("F10");
  ASSERT_TRUE(caller->WaitFor("You Are Now Chatting With"));
  ASSERT_TRUE(ConsoleShows("SysOp Above"));
  tmux->SendText("hello from the console");
  tmux->SendKeys("Enter");
  // Checks the caller's screen as drawn, not the raw bytes received.
  ASSERT_TRUE(caller->WaitForScreen("hello from the console"));
  caller->Type("hi there sysop");
  caller->Enter();
  ASSERT_TRUE(ConsoleShows("hi there sysop"));
  // The caller's half starts below the divider, on both screens.
  ASSERT_TRUE(caller->WaitForScreen("hi there sysop"));
  EXPECT_TRUE(Contains(caller->Row(13), "hi there sysop")) << caller->Screen().Text();
  EXPECT_TRUE(Contains(caller->Row(12), "SysOp Above")) << caller->Screen().Text();
  tmux->SendKeys("F10");
  ASSERT_TRUE(caller->WaitFor("Chat Ended"));
  EXPECT_TRUE(LogShows(board, "node1.log", "( Chat Mode Exited  At "));
  // The prompt's return shows that the caller's keys reach the board again and no longer the chat.
  caller->Type("?");
  EXPECT_TRUE(caller->WaitFor(kMainPrompt));
}

TEST_F(SysopConsole, APageIsAnsweredWithAChatAndRefusedWhileTheSysopIsAway) {
  // The rings take real time here, so that the sysop can answer.
  board.SetSetting("timeScale", "0.5");
  StartCall();
  caller->Type("c");
  ASSERT_TRUE(caller->WaitFor("Paging"));
  ASSERT_TRUE(ConsoleShows("Ring"));
  // A key pressed on the console during the rings answers the page and opens the chat.
  tmux->SendKeys("Space");
  ASSERT_TRUE(caller->WaitFor("You Are Now Chatting With"));
  EXPECT_TRUE(LogShows(board, "node1.log", "[ Paging SysOp - Pager Answered ]"));
  tmux->SendKeys("F10");
  ASSERT_TRUE(caller->WaitFor("Chat Ended"));
  ASSERT_TRUE(caller->WaitFor(kMainPrompt));

  tmux->SendKeys("F6");  // the sysop steps away
  // The caller may page again only once the file says "No"; paging sooner could still find the
  // pager on.
  ASSERT_TRUE(LogShows(board, "data/chatstat.dat", "No"));
  caller->Type("c");
  ASSERT_TRUE(caller->WaitFor("Email? ["));
  caller->Type("n");
  ASSERT_TRUE(caller->WaitFor(kMainPrompt));
  EXPECT_TRUE(LogShows(board, "node1.log", "[ Paging SysOp - < Pager Turned Off > ]"));
}

TEST_F(SysopConsole, F1OpensTheConsoleMenuAndF9TheShell) {
  StartCall();
  tmux->SendKeys("F1");
  ASSERT_TRUE(caller->WaitFor("SysOp Is Working, Wait..."));
  ASSERT_TRUE(ConsoleShows("Run Configuration"));
  // Up from item 1 wraps to item 7; Right twice and Up reach item 6, Toggle Chat.
  for (const char* key : {"Up", "Right", "Right", "Up"}) tmux->SendKeys(key);
  tmux->SendKeys("Enter");
  ASSERT_TRUE(LogShows(board, "data/chatstat.dat", "No"));
  tmux->SendKeys("Escape");
  // Escape alone does not finish the menu here: Enter follows before the caller is told that the
  // sysop is done.
  tmux->SendKeys("Enter");
  ASSERT_TRUE(caller->WaitFor("SysOp Is Done, Thank You!"));
  // The menu was drawn on the console alone; the caller saw just the notices around it.
  EXPECT_FALSE(Contains(caller->Transcript(), "Toggle Chat"));

  tmux->SendKeys("F9");
  ASSERT_TRUE(caller->WaitFor("Stepping Out To The System Shell"));
  ASSERT_TRUE(ConsoleShows("Type 'EXIT' To Return.."));
  tmux->SendText("exit");
  tmux->SendKeys("Enter");
  ASSERT_TRUE(caller->WaitFor("The SysOp Is Back"));
  EXPECT_TRUE(LogShows(board, "node1.log", "-/-/- SysOp Shelling To DOS -/-/-"));
  // After the menu and the shell, the call must go on where it was, with the caller's keys
  // working.
  caller->Type("?");
  EXPECT_TRUE(caller->WaitFor(kMainPrompt));
}

TEST(SysopConsoleBetweenCalls, TheSystemLogIsShownAndTheNextCallAnswered) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  TestBoard board;
  board.StartLines();  // the node on the terminal takes its callers from it
  TmuxDriver tmux({TOLVAN_BINARY, "NODE1"}, {.workDir = board.Dir()});
  ASSERT_TRUE(tmux.WaitFor("Waiting For Calls..", 10000)) << tmux.Capture();
  // With no call on the line, the waiting screen itself takes the key and opens the log.
  tmux.SendText("s");
  ASSERT_TRUE(tmux.WaitFor("Node Log  node1.log")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitFor("System Booted/Waiting For Call At")) << tmux.Capture();
  tmux.SendKeys("PageUp");
  tmux.SendKeys("Escape");
  // The waiting screen must be back before the call below, which shows that the node answers again
  // after the log display. No user is needed, since the test ends at the banner.
  ASSERT_TRUE(tmux.WaitFor("Waiting For Calls..")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitFor("S)ystem Log")) << tmux.Capture();
  TestCaller caller(board.Port());
  EXPECT_TRUE(caller.WaitFor("...[Hit Enter]..."));
}

}  // namespace
}  // namespace tolvan::test

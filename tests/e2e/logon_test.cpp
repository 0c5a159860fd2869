// Callers getting in over telnet: the application, logging on again, the terminal kinds, the
// rejected log-ons, many nodes numbering users at once, and the time limit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "data/password.h"
#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/slot_lock.h"

namespace tolvan::test {
namespace {

// Every file below the board, for the search for clear-text passwords.
std::string EveryFile(const TestBoard& board) {
  std::string all;
  // The entry paths begin with the board's directory, while Read is given a path relative to it,
  // hence the lexically_relative. The files are run together in no fixed order, so the result
  // serves for asking whether a text occurs somewhere, not where.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(board.Dir()))
    if (entry.is_regular_file()) all += board.Read(entry.path().lexically_relative(board.Dir()));
  return all;
}

TEST(Logon, ANewCallerSignsUpAndCallsAgain) {
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(PassBanner(caller));
    ASSERT_TRUE(caller.WaitFor("ANSI Enabled!"));
    ASSERT_TRUE(PassDetection(caller));
    ASSERT_TRUE(Apply(caller, Applicant{}));
    // The true goes with a caller who has just signed up; where an existing account logs on with
    // its password, these tests pass false.
    ASSERT_TRUE(ReachMainMenu(caller, true));
    // The number with its colour codes (white text, yellow brackets, cyan number) and, as
    // numbers are shown, the blank of its sign.
    EXPECT_TRUE(Contains(caller.Transcript(),
                         "Your User Number Is\x1b[33;1m [\x1b[36;1m 1\x1b[33;1m]"));
    caller.Type("?");
    ASSERT_TRUE(caller.WaitFor("Menu"));
    ASSERT_TRUE(caller.WaitFor(kMainPrompt));
    ASSERT_TRUE(LogOffFromMainMenu(caller));
  }
  std::string log = board.Read("node1.log");
  // The log names a screen with the extension of the caller's terminal: ANS here, ASC and TVX in
  // the next test.
  for (const char* shown : {"[FEEDBACK.ANS]", "[LOGON.ANS]", "[NEWS.ANS]", "[MAINMENU.ANS]",
                            "[LOGOFF.ANS]"})
    EXPECT_TRUE(Contains(log, shown)) << shown;
  EXPECT_TRUE(Contains(log, "[=] [Jane Doe] Successfully Logged In [=]"));

  // An entry of the user list is two lines, the name and then the number with a blank on either
  // side.
  EXPECT_EQ(board.Read("user/user.lst"), "Jane Doe\r\n 1 \r\n");
  std::string record = board.Read("user/1.dat");
  // With a start position of 0, rfind can match at the very beginning alone, so this asks whether
  // the record starts with these lines.
  EXPECT_TRUE(record.rfind("Jane Doe\r\nJane Doe\r\n[555]123/4567\r\n80\r\n", 0) == 0) << record;
  // The leading line break shows that the hash starts a line of its own: what the record keeps is
  // an argon2id hash string.
  EXPECT_TRUE(Contains(record, "\r\n$argon2id$"));
  EXPECT_TRUE(Contains(record, "\r\n50\r\nYes\r\n"));
  std::string ext = board.Read("user/1.ext");
  EXPECT_TRUE(Contains(ext, "\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n")) << ext;
  std::string status = board.Read("data/status.dat");
  EXPECT_TRUE(Contains(status, "Jane Doe/")) << status;
  EXPECT_TRUE(Contains(status, "\r\n 1\r\n 1\r\n")) << status;  // callers and users
  std::string callers = board.Read("text/callers.txt");
  EXPECT_TRUE(Contains(callers, "[ Todays Caller List ]"));
  EXPECT_TRUE(Contains(callers, "Jane Doe                       Bergen, Norway"));

  // The account was made as "Jane Doe". The lower-case name and password show that case does not
  // matter, and "1" that the user number will do in place of the name.
  for (const char* name : {"jane doe", "1"}) {
    // One node serves the whole test, so the dialling is given time for that node to finish the
    // call before and listen again.
    TestCaller again(board.Port(), {.connectTimeoutMs = 15000});
    ASSERT_TRUE(PassBanner(again));
    ASSERT_TRUE(PassDetection(again));
    ASSERT_TRUE(LogOn(again, name, "secret7")) << name;
    ASSERT_TRUE(LogOffFromMainMenu(again));
  }
  // The sign-up and the two log-ons make three calls, while the number of users stays at 1.
  EXPECT_TRUE(Contains(board.Read("data/status.dat"), "\r\n 3\r\n 1\r\n"));
  EXPECT_FALSE(Contains(EveryFile(board), "SECRET7"));
}

TEST(Logon, PlainAndTvxTerminals) {
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    // A terminal that leaves the cursor query unanswered is not taken for ANSI, which the log
    // confirms below as "-ANSI Disabled".
    TestCaller plain(board.Port(), {.answerCursorQuery = false});
    ASSERT_TRUE(PassBanner(plain));
    ASSERT_TRUE(PassDetection(plain, true, 'n'));
    ASSERT_TRUE(Apply(plain, Applicant{.name = "Plain Pete"}, false));
    ASSERT_TRUE(ReachMainMenu(plain, true));
    // The text is the start of a foreground colour sequence such as "\x1b[33;1m", so one search
    // covers all the colours from 30 to 37.
    EXPECT_FALSE(Contains(plain.Transcript(), "\x1b[3"));  // no colour codes at all
    ASSERT_TRUE(LogOffFromMainMenu(plain));
  }
  EXPECT_TRUE(Contains(board.Read("node1.log"), "-ANSI Disabled"));
  EXPECT_TRUE(Contains(board.Read("node1.log"), "[WELCOME.ASC]"));
  {
    TestCaller tvx(board.Port(), {.answerCursorQuery = false, .answerCtrlC = true,
                                  .connectTimeoutMs = 15000});
    ASSERT_TRUE(PassBanner(tvx));
    ASSERT_TRUE(tvx.WaitFor("TVX Enabled!"));
    ASSERT_TRUE(PassDetection(tvx));
    // The account made on a plain terminal is used again here, so an account is not bound to the
    // kind of terminal it was made on.
    ASSERT_TRUE(LogOn(tvx, "Plain Pete", "SECRET7"));
    // The literal is split because a hex escape takes in as many hex digits as follow it: written
    // as one, "\x0115" would be a single escape instead of the byte 1 and the characters "15".
    EXPECT_TRUE(Contains(tvx.Transcript(), "\x01" "15"));  // a TVX colour code
    ASSERT_TRUE(LogOffFromMainMenu(tvx));
  }
  EXPECT_TRUE(Contains(board.Read("node1.log"), "-TVX Autodetected"));
  EXPECT_TRUE(Contains(board.Read("node1.log"), "[WELCOME.TVX]"));
}

TEST(Logon, RejectedLogons) {
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    ASSERT_TRUE(Apply(caller, Applicant{}));
    ASSERT_TRUE(ReachMainMenu(caller, true));
    ASSERT_TRUE(LogOffFromMainMenu(caller));
  }
  {
    SCOPED_TRACE("three wrong passwords");
    TestCaller caller(board.Port(), {.connectTimeoutMs = 15000});
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    // Three failures end the call but stay below the five that close an address in the LogonLimits
    // tests. Two more from this address would get the later calls of this test turned away.
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
      caller.Type("Jane Doe");
      caller.Enter();
      ASSERT_TRUE(caller.WaitFor("[Password]"));
      // Each guess is different, WRONG0 to WRONG2, so that the search at the end of the test can
      // look for one of them by its own text.
      caller.Type("WRONG" + std::to_string(i));
      caller.Enter();
      ASSERT_TRUE(caller.WaitFor("!!ILLEGAL LOGON!!"));
      ASSERT_TRUE(PassPause(caller));
    }
    EXPECT_TRUE(caller.WaitClosed());
    EXPECT_TRUE(LogShows(board, "node1.log", ")( Displayed [KICKOFF.ANS] )("));
  }
  {
    SCOPED_TRACE("three empty names");
    TestCaller caller(board.Port(), {.connectTimeoutMs = 15000});
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    for (int i = 0; i < 3; ++i) {
      // Waiting for the prompt before each Enter makes sure that it answers a fresh prompt and
      // counts as one empty name.
      ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
      caller.Enter();
    }
    EXPECT_TRUE(caller.WaitClosed());
    EXPECT_TRUE(LogShows(board, "node1.log", ")( Displayed [STOPHACK.ANS] )("));
  }
  // These are DOS device names, in lower and mixed case. The call ends straight after the name,
  // without a password being asked for.
  for (const char* name : {"con", "Com1"}) {
    SCOPED_TRACE(name);
    TestCaller caller(board.Port(), {.connectTimeoutMs = 15000});
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
    caller.Type(name);
    caller.Enter();
    EXPECT_TRUE(caller.WaitClosed());
  }
  {
    TestCaller caller(board.Port(), {.connectTimeoutMs = 15000});
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
    // "Comet" starts like the device name COM1 but is not one, so it must go the way of an
    // ordinary unknown name. This guards against a check that compares just the beginning.
    caller.Type("Comet");
    caller.Enter();
    ASSERT_TRUE(PassPause(caller));  // the NEWYESNO screen
    EXPECT_TRUE(caller.WaitFor("Your Name Was Not Found!"))
        << caller.Transcript().substr(caller.Transcript().size() - 700);
  }
  std::string log = board.Read("node1.log");
  EXPECT_TRUE(Contains(log, "%%% ILLEGAL LOGON %%%"));
  EXPECT_TRUE(Contains(log, "[***] FUCKING JERK WAS HACKING! [***]"));
  EXPECT_FALSE(Contains(EveryFile(board), "WRONG1"));
}

TEST(Logon, TheSysopLevelNeedsTheSystemPassword) {
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    ASSERT_TRUE(Apply(caller, Applicant{.name = "Sysop"}));
    ASSERT_TRUE(ReachMainMenu(caller, true));
    ASSERT_TRUE(LogOffFromMainMenu(caller));
  }
  // Raise the record to level 99 (line 14).
  std::string record = board.Read("user/1.dat");
  // The line breaks on both sides make this match a whole line, not a 50 inside some other field.
  // The replacement below is six characters as well, so the rest of the record stays where it was.
  size_t level = record.find("\r\n50\r\n");
  ASSERT_NE(level, std::string::npos);
  board.Write("user/1.dat", record.replace(level, 6, "\r\n99\r\n"));
  std::string systemPassword;
  {
    std::string cnf = board.Read("tolvan.cnf");
    size_t at = 0;
    for (int line = 1; line < 5; ++line) at = cnf.find("\r\n", at) + 2;
    systemPassword = cnf.substr(at, cnf.find("\r\n", at) - at);
  }
  // The sysop's name, then the number, each with the own password and a system password.
  struct Attempt {
    const char* nameOrNumber;
    std::string systemPassword;
    bool admitted;
  } attempts[] = {{"Sysop", "NOT THE ONE", false}, {"1", systemPassword, true}};
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.nameOrNumber);
    TestCaller caller(board.Port(), {.connectTimeoutMs = 15000});
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
    caller.Type(a.nameOrNumber);
    caller.Enter();
    ASSERT_TRUE(caller.WaitFor("[Password]"));
    caller.Type("SECRET7");
    caller.Enter();
    ASSERT_TRUE(caller.WaitFor("System Password"));
    caller.Type(a.systemPassword);
    caller.Enter();
    if (a.admitted) {
      EXPECT_TRUE(ReachMainMenu(caller, false));
    } else {
      EXPECT_TRUE(caller.WaitClosed());
      EXPECT_TRUE(LogShows(board, "node1.log", "[>>>>> Bad System Password! <<<<<]"));
    }
  }
  EXPECT_FALSE(Contains(EveryFile(board), "NOT THE ONE"));
}

TEST(Logon, NineNodesNumberNineNewUsersAtOnce) {
  TestBoard board;
  std::string node2 = board.Read("node2.cnf");
  for (int n = 4; n <= 9; ++n) {
    std::string cnf = node2;
    // The first four characters of the file are the port name. The number has one digit up to 9,
    // so the new name has the same length and nothing after it is touched.
    cnf.replace(0, 4, "COM" + std::to_string(n));
    board.Write("node" + std::to_string(n) + ".cnf", cnf);
    // The added ports all get the board's one address and port, so a caller dials the same number
    // whichever node answers.
    board.SetSetting("COM" + std::to_string(n), "telnet:127.0.0.1:" + std::to_string(board.Port()));
  }
  for (int n = 1; n <= 9; ++n) board.StartNode({"NODE" + std::to_string(n)});

  std::vector<pid_t> callers;
  for (int i = 0; i < 9; ++i) {
    // Each caller is a process of its own, so the nine sign-ups truly overlap. The child leaves
    // through _exit, which runs no destructors: otherwise it would take down its copy of the board
    // and carry on with the test run.
    pid_t pid = fork();
    if (pid == 0) {
      // A caller queued on a node that has just become busy is dropped by that node's
      // listener and dials again, as a caller on a busy line would.
      for (int dial = 0; dial < 5; ++dial) {
        TestCaller caller(board.Port(), {.connectTimeoutMs = 20000});
        if (!caller.WaitFor("...[Hit Enter]...", 10000)) continue;
        caller.Enter();
        bool ok = PassDetection(caller) &&
                  Apply(caller, Applicant{.name = "Caller Number" + std::string(1, 'A' + i)}) &&
                  ReachMainMenu(caller, true);
        // Once the banner has come there is no second dial: a sign-up that fails ends the child
        // with 1, while five dials without a banner end it with 2.
        _exit(ok ? 0 : 1);
      }
      _exit(2);
    }
    callers.push_back(pid);
  }
  for (pid_t pid : callers) {
    // The status is 0 just for a normal exit with code 0. Starting from -1 keeps a failed waitpid
    // from passing as success.
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
  }
  std::string list = board.Read("user/user.lst");
  // A number follows its name's line, so even the first one in the list has a line break before
  // it.
  for (int number = 1; number <= 9; ++number)
    EXPECT_TRUE(Contains(list, "\r\n " + std::to_string(number) + " \r\n")) << list;
  int pairs = 0;
  // Stepping one past each hit lets the next search find the following entry. Nine hits together
  // with the nine numbers above mean that no entry was lost or written twice by nodes saving at
  // the same time.
  for (size_t at = 0; (at = list.find("Caller Number", at)) != std::string::npos; ++at) ++pairs;
  EXPECT_EQ(pairs, 9);
  EXPECT_TRUE(Contains(board.Read("data/status.dat"), "\r\n 9\r\n"));
}

// Every hash slot is taken (here by the test): the caller who has typed the password is told
// to wait, and gets in once a slot comes free.
TEST(Logon, APasswordCheckWaitsItsTurnWithTheCallerTold) {
  TestBoard board;
  board.SetSetting("maxConcurrentHashes", "1");
  // The lowest cost makes the hash quick to check, so the wait seen by the caller comes from the
  // taken slot and not from the hashing. An argon2id string carries its own cost figures, so the
  // check uses these.
  SystemSettings cheap;
  cheap.passwordOpsLimit = 1;
  cheap.passwordMemLimitKb = 8;
  AddUser(board, 1, "Ann Lee", HashPassword(cheap, "SECRET7"));
  // The test takes the one slot there is, with the same count of 1 as the setting above, and does
  // so before the node starts, so the node cannot get there first.
  auto held = SlotLock::Take(board.Path("data/hashslots.lck"), 1, 0);
  ASSERT_TRUE(held);
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
  caller.Type("Ann Lee");
  caller.Enter();
  ASSERT_TRUE(caller.WaitFor("[Password]"));
  caller.Type("SECRET7");
  caller.Enter();
  ASSERT_TRUE(caller.WaitFor("One Moment..."));
  // Reading on for a while gives a wrongly shown pause the time to arrive before its absence is
  // checked.
  caller.Drain(300);
  const std::string& got = caller.Transcript();
  // The search starts at the last "One Moment...", since earlier screens may well have asked for a
  // key.
  EXPECT_FALSE(Contains(got.substr(got.rfind("One Moment...")), "Press Any Key"));
  // Giving the slot back is all that happens here: the caller types nothing more and still reaches
  // the menu.
  held.reset();
  EXPECT_TRUE(ReachMainMenu(caller, false));
}

TEST(Logon, TheDailyEventEndsACallAndRuns) {
  TestBoard board;
  board.SetSetting("clockStart", "12-22-2026 03:59:56");
  board.SetEventTime("04:00");
  board.Write("bin/EVENT", "#!/bin/sh\n# Test event: leaves a mark.\ndate > event-ran\n");
  chmod(board.Path("bin/EVENT").c_str(), 0755);
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
  ASSERT_TRUE(Apply(caller, Applicant{}));
  ASSERT_TRUE(ReachMainMenu(caller, true));
  ASSERT_TRUE(caller.WaitFor("System Going Down For Daily Event! Please Call Later...", 30000));
  EXPECT_TRUE(caller.WaitClosed());
  EXPECT_TRUE(LogShows(board, "node1.log", "[>>>] System Going Down For Daily Event! [<<<]"));
  for (int i = 0; i < 100 && !std::filesystem::exists(board.Path("event-ran")); ++i)
    usleep(50 * 1000);
  EXPECT_TRUE(std::filesystem::exists(board.Path("event-ran")));
}

TEST(Logon, TheTimeLimitEndsACall) {
  TestBoard board;
  // The clock starts ten seconds before a minute change.
  board.SetSetting("clockStart", "12-22-2026 13:58:50");
  std::string cnf = board.Read("tolvan.cnf");
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    ASSERT_TRUE(Apply(caller, Applicant{}));
    ASSERT_TRUE(ReachMainMenu(caller, true));
    ASSERT_TRUE(LogOffFromMainMenu(caller));
  }
  std::string ext = board.Read("user/1.ext");
  // The file ends in a number with a blank on either side and a line break. Starting four
  // characters from the end skips the closing blank and finds the one before the number.
  size_t minutes = ext.rfind(" ", ext.size() - 4);
  ASSERT_NE(minutes, std::string::npos);
  // The last line is replaced with 1 between the two calls. Searching back from three characters
  // before the end passes over the final line break and finds the one before it: " 0 \r\n 45 \r\n"
  // has 11 characters, the break is found at 3, the first 5 are kept, and the result is " 0 \r\n 1
  // \r\n".
  board.Write("user/1.ext", ext.substr(0, ext.rfind("\r\n", ext.size() - 3) + 2) + " 1 \r\n");
  {
    TestCaller caller(board.Port(), {.connectTimeoutMs = 15000});
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    ASSERT_TRUE(LogOn(caller, "Jane Doe", "SECRET7"));
    // The wait is longer than the one minute left to the user, so the limit has time to run out.
    EXPECT_TRUE(caller.WaitClosed(90000));
  }
  EXPECT_TRUE(LogShows(board, "node1.log", "[*] Users Time Limit Has Been Exceeded [*]"));
  EXPECT_TRUE(LogShows(board, "node1.log", "[NOTIME.ANS]"));
}

// A listed user whose record is gone or cut short: the caller hears of it and stays on the
// line, the sysop finds the failure in both logs, and the number typed for a damaged record
// never turns into an offer of a new account under that number.
TEST(Logon, ADamagedUserRecordIsReportedToTheSysop) {
  TestBoard board;
  AddUser(board, 1, "Gone Guy", "SECRET7");
  AddUser(board, 2, "Bob Cut", "SECRET7");
  std::filesystem::remove(board.Path("user/1.dat"));
  // The record stops after its third line, so reading it runs into the end of the file; the record
  // removed above fails on opening instead. The two cases give the two different errors below.
  board.Write("user/2.dat", "Bob Cut\r\nBob Cut\r\n[555]123/4567\r\n");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
  struct Case {
    const char* typed;
    const char* error;
  };
  const Case cases[] = {
      {"Gone Guy", "File Not Found"}, {"Bob Cut", "Input Past End"}, {"2", "Input Past End"}};
  int errors = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
    caller.Type(c.typed);
    caller.Enter();
    ASSERT_TRUE(caller.WaitFor("Your User Record Cannot Be Read! - Please Inform Your SysOp! -"));
    ASSERT_TRUE(PassPause(caller));
    const std::string line = std::string("In (User Login) [") + c.error + "]  [";
    // The third case logs the same text as the second, so this search would already be met by the
    // earlier line. The count of lines after the loop is what shows that the third failure was
    // logged too.
    EXPECT_TRUE(LogShows(board, "error.log", line));
    EXPECT_TRUE(Contains(board.Read("node1.log"), line));
    ++errors;
  }
  EXPECT_FALSE(Contains(caller.Transcript(), "Your Name Was Not Found!"));
  const std::string log = board.Read("error.log");
  // One line for each failure and nothing else: three in all.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), errors);
  EXPECT_TRUE(caller.WaitFor("[Name/User #]"));  // still on the line
}

// A record that cannot be written: the message stays up until the caller has read it.
TEST(Logon, NoSpaceForANewUserStaysOnTheScreen) {
  TestBoard board;
  // Writing a file below user/1.dat makes that name a directory, so the record of the first new
  // user cannot be opened for writing. The failure does not depend on a full disk or on
  // permissions.
  board.Write("user/1.dat/in-the-way", "");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
  ASSERT_TRUE(ApplyUpToSave(caller, Applicant{}));
  ASSERT_TRUE(caller.WaitFor("Sorry, No More Space For NewUsers!"));
  ASSERT_TRUE(caller.WaitFor("Press Any Key"));
  caller.Drain(200);
  // The transcript would hold the message even after it was wiped, so the check is made on the
  // screen as it stands after the drain.
  EXPECT_TRUE(Contains(caller.Screen().Text(), "Sorry, No More Space For NewUsers!"))
      << caller.Screen().Text();
  caller.Type("x");
  EXPECT_TRUE(caller.WaitFor("[Name/User #]"));
  // A sign-up whose record could not be saved leaves no second file behind under that number.
  EXPECT_FALSE(std::filesystem::exists(board.Path("user/1.ext")));
}

}  // namespace
}  // namespace tolvan::test

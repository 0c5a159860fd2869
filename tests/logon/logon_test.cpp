/*
 * Plays callers through the log-on with scripted keys and checks what was sent, logged and written
 * to disk. Prepare fills a node's place table with the real log-on steps and puts throwing stubs
 * at the main menu and the bulletins, so a caller who gets through ends in a Reached exception.
 * RunLogon starts the call at the log-on prompt and turns the way it ended into a string that the
 * tests compare. The terminal detection is tested apart: Attach answers from the line's idle hook,
 * going by what has been sent so far, and LogonSequence is called directly and leaves by throwing
 * Enter.
 */
#include "logon/logon.h"

#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <memory>
#include <set>

#include "data/password.h"
#include "harness/count_text.h"
#include "harness/key_script.h"
#include "harness/test_node.h"
#include "node/dispatcher.h"
#include "os/files.h"
#include "users/new_user.h"
#include "users/time_limit.h"
#include "users/user_files.h"

namespace tolvan::test {
namespace {

// Thrown by the stub handlers that Prepare installs; it unwinds through RunCall to RunLogon and
// carries the place that was reached.
struct Reached {
  Place place;
};

constexpr const char* kPause = " ";  // any key at a pause or "Hit A Key"

// The record's fields go by position, so their order matters. The password is stored just as
// passed, which lets a test write either a hash or the plain text, and the level is text like the
// other fields.
void WriteUser(TestNode& t, int number, const std::string& name, const std::string& password,
               const std::string& level = "50") {
  t.dir.Write("user/" + std::to_string(number) + ".dat",
              CrLfLines({name, "Real Name", "[555]123/4567", "80", "Amiga", "1 Road", "Town, St",
                         "12345", "Baker", "1-1-70", "A Friend", "N/A", password, level, "Yes"}));
  AppendRecord(t.dir.path() + "/user/user.lst", CrLfLines({name, NumberField(number)}));
}

// A caller on line at the log-on prompt of a board with one earlier user counted.
void Prepare(TestNode& t) {
  Node& n = t.node;
  n.call.online = true;
  n.call.connectSpeed = "2400";
  n.log.Open(t.dir.path() + "/node1.log");
  n.hooks.saveExtension = SaveExtension;
  n.hooks.checkTimeLimit = CheckTimeLimit;
  n.places[Place::LogonPrompt] = LogonPrompt;
  n.places[Place::NewUser] = NewUserApplication;
  n.places[Place::CompleteLogon] = CompleteLogon;
  n.places[Place::RestOfLogon] = RestOfLogon;
  n.places[Place::InformationMenu] = InformationMenu;
  // p is captured by value because the handlers run long after the loop variable is gone.
  for (Place p : {Place::MainMenu, Place::Bulletins})
    n.places[p] = [p](Node&) -> void { throw Reached{p}; };
  // The date lies one day before the 12-22-2026 that the tests expect from the node's clock, so a
  // completed log-on has to move it on.
  t.dir.Write("data/status.dat", "Old Guy/10:00:00\r\n 5\r\n 41\r\n 1\r\n12-21-2026\r\n");
}

// "call over", "out of keys" or the place the log-on ended in.
std::string RunLogon(TestNode& t, std::vector<std::string> keys) {
  Script(t, std::move(keys));
  try {
    RunCall(t.node, Place::LogonPrompt);
  } catch (const Reached& r) {
    // Prepare gives throwing stubs to two places, so whatever is not the main menu is the
    // bulletins.
    return r.place == Place::MainMenu ? "main menu" : "bulletins";
  } catch (const CallOver&) {
    return "call over";
  } catch (const OutOfKeys&) {
    // The flow still wanted a key when the script was used up. Tests use this outcome to show that
    // the call had not been ended.
    return "out of keys";
  }
  // No test expects this, so a RunCall that comes back normally fails the comparison.
  return "returned";
}

// Closes the log so that the file is complete before it is read; call it when the run is over.
std::string ReadLog(TestNode& t) {
  t.node.log.Close();
  return t.dir.Read("node1.log");
}

// Gives a test one prepared node. The tests that loop over cases use TEST instead and prepare a
// node per case, so that nothing carries over from one to the next.
class LogonTest : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(t); }
  TestNode t;
};

// Five failures of the last 15 minutes close the account before its password is asked.
TEST_F(LogonTest, AnAccountWithFiveRecentFailuresIsRefused) {
  WriteUser(t, 1, "Ann Lee", HashPassword(t.node.settings, "ZEBRA7"));
  // The failure stamps are in real time, unlike the logged times, which come from the node's fixed
  // clock. With i from 0 to 4 they lie 600, 540, 480, 420 and 360 seconds back, all within the 900
  // seconds that count.
  const long long now = std::time(nullptr);
  std::string failures;
  // The addresses differ from line to line while the name stays the same, so it is the name that
  // adds up to five.
  for (int i = 0; i < 5; ++i)
    failures +=
        std::to_string(now - 600 + i * 60) + " 10.1.1." + std::to_string(i) + " Ann Lee\r\n";
  t.dir.Write("logonfails.dat", failures);
  // Even the right password does not get in.
  EXPECT_EQ(RunLogon(t, {"Ann Lee\r", "ZEBRA7\r"}), "call over");
  EXPECT_NE(t.Sent().find("Too Many Failed Log-Ons For This Name - Try Again Later!"),
            std::string::npos);
  EXPECT_NE(ReadLog(t).find("%%% LOGON REFUSED %%% [Ann Lee] Too Many Failed Log-Ons For The "
                            "Account From Modem At [12:00:00/12-22-2026]\r\n"),
            std::string::npos);
}

TEST_F(LogonTest, ThreeWrongPasswordsAndTheNextPromptKicksOff) {
  WriteUser(t, 1, "Ann Lee", HashPassword(t.node.settings, "ZEBRA7"));
  std::vector<std::string> keys;
  // A round is the name, a wrong password and a key for the pause after the refusal. No fourth
  // name is scripted: the call has to end by itself at the next prompt, or the outcome would be
  // "out of keys".
  for (int i = 0; i < 3; ++i) keys.insert(keys.end(), {"Ann Lee\r", "ZEBRA8\r", kPause});
  EXPECT_EQ(RunLogon(t, keys), "call over");
  const std::string sent = t.Sent();
  EXPECT_EQ(Count(sent, "!!ILLEGAL LOGON!!"), 3);
  EXPECT_NE(sent.find("KICKOFF.ASC"), std::string::npos);
  EXPECT_TRUE(t.node.call.kicked);
  const std::string log = ReadLog(t);
  // The fixed form fail2ban reads: the account, the address and the time.
  EXPECT_EQ(
      Count(
          log,
          "%%% ILLEGAL LOGON %%% [Ann Lee] Wrong Password From Modem At [12:00:00/12-22-2026]\r\n"),
      3);
  // Counted for the board's other nodes and calls.
  EXPECT_EQ(Count(t.dir.Read("logonfails.dat"), " - Ann Lee\r\n"), 3);
  // ZEBRA begins both the right password and the one tried, so this shows that neither reached the
  // log.
  EXPECT_EQ(log.find("ZEBRA"), std::string::npos);
  // Nobody logged on, so nobody's extension was touched.
  EXPECT_FALSE(FileExists(t.dir.path() + "/user/1.ext"));
}

TEST_F(LogonTest, ThreeEmptyNamesHangUpWithStopHack) {
  EXPECT_EQ(RunLogon(t, {"\r", "\r", "\r"}), "call over");
  EXPECT_NE(t.Sent().find("STOPHACK.ASC"), std::string::npos);
  // Unlike three wrong passwords, three empty names end the call without marking the caller as
  // kicked.
  EXPECT_FALSE(t.node.call.kicked);
  EXPECT_EQ(t.node.call.activity, "Hangup");
}

TEST(LogonPrompt, DeviceNamesEndTheCall) {
  struct Case {
    const char* typed;
    bool ends;
    bool logged;
  };
  // Case does not matter, and the whole name has to fit: "Comet" and "Gate" begin like devices but
  // go on as ordinary names. "con" ends the call like the others, but without a HACKING line in
  // the log.
  const Case cases[] = {
      {"con", true, false},  {"Com1", true, true},    {"lpt1", true, true},   {"AUX", true, true},
      {"Gate1", true, true}, {"Comet", false, false}, {"Gate", false, false},
  };
  for (const Case& c : cases) {
    TestNode t;
    Prepare(t);
    // A name that is no device is simply not found; "n" declines the application.
    const std::string outcome = RunLogon(t, {std::string(c.typed) + "\r", kPause, "n"});
    EXPECT_EQ(outcome, c.ends ? "call over" : "out of keys") << c.typed;
    EXPECT_EQ(t.node.call.kicked, c.ends) << c.typed;
    EXPECT_EQ(ReadLog(t).find("HACKING") != std::string::npos, c.logged) << c.typed;
  }
}

struct LogonCase {
  const char* typed;
  bool mailbox;
  const char* bulletins;
  const char* mailText;
  const char* availability;  // special text 6 and what follows it
  const char* endsIn;
};

TEST(LogonPrompt, NameOrNumberLogsOnThroughToTheMenu) {
  // The two cases cross the branches: a name in lower case without mail or bulletins, and a user
  // number with both.
  const LogonCase cases[] = {
      {"ann lee", false, "No", "Checking Your MailBox..No Email!\r\n\r\n[special 6]",
       "[special 6]\r\n", "main menu"},
      {"1", true, "Yes", "Checking Your MailBox..Email Waiting!\r\n[special 10]",
       "[special 6]\r\n\r\nPress Any Key For Bulletins Menu...\b \b", "bulletins"},
  };
  for (const LogonCase& c : cases) {
    TestNode t;
    Prepare(t);
    WriteUser(t, 1, "Ann Lee", "ZEBRA7");  // a plain password from an older board
    if (c.mailbox) t.dir.Write("user/1.eml", "mail");
    t.node.config.bulletinsAtLogon = c.bulletins;
    std::vector<std::string> keys = {
        std::string(c.typed) + "\r", "ZEBRA7\r", kPause, kPause, kPause, kPause, kPause};
    // Mail waiting, yes to deleting it, bulletins.
    if (c.mailbox) keys.insert(keys.end(), {kPause, "y", kPause});
    EXPECT_EQ(RunLogon(t, keys), c.endsIn) << c.typed;
    const std::string sent = t.Sent();
    EXPECT_NE(sent.find(c.mailText), std::string::npos) << c.typed;
    EXPECT_NE(sent.find(c.availability), std::string::npos) << c.typed;
    EXPECT_EQ(t.node.call.logonPassword, "ZEBRA7");
    EXPECT_EQ(t.node.user.userName, "Ann Lee");
    // The plain password left the disk at this log-on.
    const std::string record = t.dir.Read("user/1.dat");
    EXPECT_EQ(record.find("ZEBRA7"), std::string::npos);
    // The missing plain text alone would also fit a ruined password, so the new form must still
    // accept what the user types.
    EXPECT_TRUE(PasswordMatches(t.node.user.password, "ZEBRA7"));
    // The speed is the one Prepare set, and the town comes from the record WriteUser wrote.
    EXPECT_EQ(t.dir.Read("node1.dat"), "Ann Lee\r\n2400\r\nTown, St\r\nCOM1\r\n");
    // Against the file Prepare wrote, the name and time are replaced, 41 has become 42 and the
    // date has moved on, while 5 and 1 stay.
    EXPECT_EQ(t.dir.Read("data/status.dat"),
              "Ann Lee/12:00:00\r\n 5\r\n 42\r\n 1\r\n12-22-2026\r\n");
    EXPECT_NE(t.dir.Read("text/callers.txt").find("Ann Lee"), std::string::npos);
    const std::string log = ReadLog(t);
    EXPECT_NE(log.find("[=] [Ann Lee] Successfully Logged In [=]"), std::string::npos);
    EXPECT_EQ(log.find("ZEBRA"), std::string::npos);
  }
}

TEST(LogonPrompt, SysopLevelMustGiveTheSystemPassword) {
  // "syspw" has to pass although the setting is "SYSPW": case is ignored here.
  for (const char* typed : {"WRONG\r", "syspw\r"}) {
    TestNode t;
    Prepare(t);
    t.node.config.systemPassword = "SYSPW";
    WriteUser(t, 1, "The Sysop", HashPassword(t.node.settings, "ZEBRA7"), "99");
    const bool right = typed[0] == 's';
    EXPECT_EQ(
        RunLogon(t, {"The Sysop\r", "ZEBRA7\r", typed, kPause, kPause, kPause, kPause, kPause}),
        right ? "main menu" : "call over");
    EXPECT_EQ(ReadLog(t).find("[>>>>> Bad System Password! <<<<<]") != std::string::npos, !right);
    EXPECT_FALSE(t.node.call.kicked);  // typed by the caller, not on the local keyboard
  }
}

TEST_F(LogonTest, UnknownNameOffersTheApplication) {
  // The x is no answer to the question and leaves no echo, which is why "Yes" follows the prompt
  // directly below. The bare Enter gives an empty real name, which is not accepted, and the script
  // ends there.
  EXPECT_EQ(RunLogon(t, {"New Guy\r", kPause, "x", "y", kPause, "\r"}), "out of keys");
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("Your Name Was Not Found!\r\nLogin As - 'New Guy'\r\n[special 13]Yes"),
            std::string::npos);
  EXPECT_EQ(t.node.call.activity, "User Login");  // the empty real name went back
  EXPECT_NE(ReadLog(t).find("Logging On >New Guy< At [12:00:00/12-22-2026] As New"),
            std::string::npos);
}

// The caller's terminal as the detection sees it: what it answers to the cursor-position
// request (in two pieces), to Ctrl-C, and to the question; pause prompts get a key.
struct Terminal {
  const char* name;
  // An empty string means that the terminal stays silent at that point.
  std::string cursorReply1, cursorReply2, ctrlCReply, answer;
  bool ansi, tvx;
  const char* logged;
};

// On an idle turn the hook looks at everything sent so far and gives at most one answer. It keeps
// a reference to t, which must outlive it, but its own copy of term.
void Attach(TestNode& t, const Terminal& term) {
  // Triggers stay in the sent text for good, so the answers already given are remembered by
  // number. The set is shared, so copies of the hook agree on them.
  auto done = std::make_shared<std::set<int>>();
  t.line.onIdle = [&t, term, done] {
    const std::string& s = t.line.sent;
    // Feeds reply `id` once, when its trigger holds; true ends this idle turn. An empty reply is
    // not marked as done, so a silent terminal does not set off step 2.
    auto step = [&](int id, bool when, const std::string& reply) {
      if (!when || reply.empty() || done->count(id)) return false;
      done->insert(id);
      t.line.Feed(reply);
      return true;
    };
    const bool asked = s.find("\x1b[6n") != std::string::npos;
    if (step(1, asked, term.cursorReply1)) return;
    // Held back to a later idle turn, so the detection has to join "\x1b[2" and "4;80R" into one
    // report, row 24 and column 80.
    if (step(2, done->count(1) > 0, term.cursorReply2)) return;
    if (step(3, s.find("..]\x03") != std::string::npos, term.ctrlCReply)) return;
    if (s.ends_with("[Y/n] ") && !done->count(4)) {
      done->insert(4);
      t.line.Feed(term.answer);
    } else if (s.ends_with("[special 10]")) {
      t.line.Feed(kPause);
    }
  };
}

TEST(LogonSequence, FindsTheTerminal) {
  // The cases go down the chain: cursor report, Ctrl-C probe, then the question. In "xY" the x is
  // passed over and the Y counts.
  const Terminal terminals[] = {
      {"ansi", "\x1b[2", "4;80R", "", "", true, false, "-ANSI Autodetected"},
      {"tvx", "", "", "\x03", "", true, true, "-TVX Autodetected"},
      {"stray bytes end the tvx probe", "", "", "ab", "xY", true, false, "-ANSI Manually Enabled"},
      {"enter means yes", "", "", "", "\r", true, false, "-ANSI Manually Enabled"},
      {"no", "", "", "", "n", false, false, "-ANSI Disabled"},
  };
  for (const Terminal& term : terminals) {
    TestNode t;
    t.node.call.online = true;
    t.clock.stepMs = 100;  // the detection waits run out on the wall clock
    t.node.log.Open(t.dir.path() + "/node1.log");
    Attach(t, term);
    try {
      LogonSequence(t.node);
      // LogonSequence hands over by throwing Enter, so coming back normally is a failure.
      ADD_FAILURE() << term.name << ": returned";
    } catch (const Enter& e) {
      EXPECT_EQ(e.place, Place::LogonPrompt) << term.name;
    }
    EXPECT_EQ(t.node.call.ansi, term.ansi) << term.name;
    EXPECT_EQ(t.node.call.tvx, term.tvx) << term.name;
    EXPECT_TRUE(t.line.input.empty()) << term.name << ": the reply was not all read";
    t.node.log.Close();
    EXPECT_NE(t.dir.Read("node1.log").find(term.logged), std::string::npos) << term.name;
    EXPECT_NE(t.line.sent.find("WELCOME"), std::string::npos) << term.name;
  }
}

TEST(LogonSequence, LocalCallIsAnsiWithoutAsking) {
  TestNode t;
  t.node.call.localMode = true;
  // The key for the pause comes from the local keyboard, as no caller is on the line.
  t.console.Press(" ");
  EXPECT_THROW(LogonSequence(t.node), Enter);
  EXPECT_TRUE(t.node.call.ansi);
  // Neither a probe nor the question nor any text may go out on the line in a local call.
  EXPECT_EQ(t.line.sent, "");
  EXPECT_NE(t.Local().find("[ANSI Enabled!]"), std::string::npos);
}

}  // namespace
}  // namespace tolvan::test

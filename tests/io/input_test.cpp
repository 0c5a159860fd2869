/*
 * Checks how keys from the caller's line and the sysop's keyboard become a finished line or a
 * single key. A test queues input on the fake line or console, calls ReadLine or ReadKey, and then
 * compares the call state, the echo sent to the caller and the local screen. Waiting is simulated:
 * the line's onIdle hook or an overridden Wait delivers a key after a set number of waits, and the
 * fake clock moves time on. Sysop keys, time limits and inactivity are handled inside the same key
 * poll, so they are tested through these calls too.
 */
#include "io/input.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "harness/test_node.h"
#include "io/output.h"

namespace tolvan::test {
namespace {

// One typed input with its input modes, the line it should leave in the buffer and the exact echo
// the caller should get.
struct LineCase {
  const char* name;
  int maxLength;
  bool upper, wordCaps, masked;
  std::string typed;
  std::string line;
  std::string sent;
};

TEST(ReadLine, Modes) {
  // Wiping a character takes three bytes: step back, overwrite with a blank, step back again.
  const std::string bs = "\b \b";
  const std::vector<LineCase> cases = {
      {"max length", 19, false, false, false, std::string(20, 'a') + "\bb\r",
       std::string(18, 'a') + "b", std::string(19, 'a') + bs + "b\r\n"},
      {"masked", 0, false, false, true, "pw\r", "pw", "\xb1\xb1\r\n"},
      {"backspace on empty", 0, false, false, false, "\bx\r", "x", "x\r\n"},
      {"DEL is the caller's backspace", 0, false, false, false, "ab\x7f\r", "a",
       "ab" + bs + "\r\n"},
      {"upper case", 0, true, false, false, "abc d\r", "ABC D", "ABC D\r\n"},
      {"word caps", 0, false, true, false, "john smith\bH\r", "John SmitH",
       "John Smith" + bs + "H\r\n"},
      {"word caps after a wiped word", 0, false, true, false, "ab\b\bcd\r", "Cd",
       "Ab" + bs + bs + "Cd\r\n"},
      {"dropped keys", 0, false, false, false,
       "a\tb\x1a\x1b\x13\x11"
       "c\r",
       "abc", "abc\r\n"},
      // A line feed in a name would split user.lst and the records it is written to.
      {"other control characters", 0, false, false, false, "ab\ncd\x0c" "e\x07\x02\r", "abcde",
       "abcde\r\n"},
  };
  // In the first case 19 of the 20 letters fit and the last is dropped without an echo. The
  // backspace then leaves 18, and the b makes it 19 again.
  for (const LineCase& c : cases) {
    TestNode t;
    t.node.call.inputMaxLength = c.maxLength;
    t.node.call.inputUpperCase = c.upper;
    t.node.call.inputWordCaps = c.wordCaps;
    t.node.call.inputMasked = c.masked;
    t.line.Feed(c.typed);
    ReadLine(t.node);
    EXPECT_EQ(t.node.call.lineBuffer, c.line) << c.name;
    EXPECT_EQ(t.Sent(), c.sent) << c.name;
    // The length limit and the case modes hold for one line and are reset afterwards, while
    // masking stays on until someone turns it off.
    EXPECT_EQ(t.node.call.inputMaxLength, 0) << c.name;
    EXPECT_FALSE(t.node.call.inputUpperCase || t.node.call.inputWordCaps) << c.name;
    EXPECT_EQ(t.node.call.inputMasked, c.masked) << c.name;
  }
}

TEST(ReadLine, MaskedEchoIsTheSameLocally) {
  TestNode t;
  t.node.call.inputMasked = true;
  t.console.Type("se\bcret\r");
  ReadLine(t.node);
  EXPECT_EQ(t.node.call.lineBuffer, "scret");
  // Two blocks for "se", one wiped by the backspace, then four for "cret" leave five, as many as
  // the letters kept.
  EXPECT_EQ(t.console.screen.RowText(1), "\xb1\xb1\xb1\xb1\xb1");
  EXPECT_EQ(t.Sent(), "\xb1\xb1\b \b\xb1\xb1\xb1\xb1\r\n");
}

TEST(ReadLine, KeepStartsFromThePresetText) {
  TestNode t;
  t.node.call.lineBuffer = "ab";
  // The backspace reaches into the preset text: "ab" becomes "a", then "ac".
  t.line.Feed("\bc\r");
  ReadLineKeep(t.node);
  EXPECT_EQ(t.node.call.lineBuffer, "ac");
}

TEST(ReadLine, CtrlAShowsTheNewAnsiStateAndIsDropped) {
  TestNode t;
  t.node.settings.ansiStatePauseMs = 300;
  t.line.Feed("\x01x\r");
  ReadLine(t.node);
  std::string erase;
  // "ANSI On " is eight characters with its trailing blank, so eight wipes restore the input
  // position before the x is echoed.
  for (int i = 0; i < 8; ++i) erase += "\b \b";
  EXPECT_TRUE(t.node.call.ansi);
  EXPECT_EQ(t.node.call.lineBuffer, "x");
  EXPECT_EQ(t.Sent(), "ANSI On " + erase + "x\r\n");
  EXPECT_EQ(t.console.screen.RowText(1), "x");
  EXPECT_EQ(t.clock.pausedMs, 300);
}

TEST(ReadKey, DropsAndReturns) {
  TestNode t;
  // ReadKey skips the first four bytes and returns the ESC, which ReadLine would drop. Nothing is
  // echoed.
  t.line.Feed("\t\x1a\x13\x11\x1b");
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.lastKey, "\x1b");
  EXPECT_EQ(t.Sent(), "");

  // With the toggle locked, Ctrl-A comes back as an ordinary key and the ANSI state stays as it
  // was.
  t.node.call.ansiToggleLocked = true;
  t.line.Feed("\x01");
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.lastKey, "\x01");
  EXPECT_FALSE(t.node.call.ansi);

  t.console.Press(keys::kUp);
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.lastKey, keys::kUp);
}

TEST(ReadKey, LineBeforeKeyboard) {
  TestNode t;
  // The keyboard is filled first, so the order of the results shows that the line has priority and
  // not the earlier key.
  t.console.Type("L");
  t.line.Feed("R");
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.lastKey, "R");
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.lastKey, "L");
  EXPECT_FALSE(t.node.call.keyWasLocal);  // cleared again before returning
}

TEST(KeyWaiting, LooksWithoutTaking) {
  TestNode t;
  EXPECT_FALSE(KeyWaiting(t.node));
  t.console.Type("q");
  EXPECT_TRUE(KeyWaiting(t.node));
  EXPECT_TRUE(KeyWaiting(t.node));
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.lastKey, "q");
  EXPECT_FALSE(KeyWaiting(t.node));
}

TEST(SysopKeys, HonouredOnlyFromTheLocalKeyboard) {
  TestNode t;
  t.node.call.minutesLeft = 30;
  // The same byte that is a function key on the keyboard is plain input when the caller sends it:
  // it lands in the line and the minutes do not change.
  t.line.Feed(std::string(1, keys::kF2) + "\r");
  ReadLine(t.node);
  EXPECT_EQ(t.node.call.lineBuffer, std::string(1, keys::kF2));
  EXPECT_EQ(t.node.call.minutesLeft, 30);

  int chats = 0;
  t.node.hooks.chat = [&](Node&) { ++chats; };
  t.line.Feed(std::string(1, keys::kF10));
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.lastKey, std::string(1, keys::kF10));
  EXPECT_EQ(chats, 0);
}

TEST(SysopKeys, MinutesKeepTheLineAndChatEmptiesIt) {
  TestNode t;
  t.node.call.minutesLeft = 30;
  int chats = 0;
  t.node.hooks.chat = [&](Node& n) {
    ++chats;
    EXPECT_EQ(n.call.lineBuffer, "");  // emptied before the chat starts
  };
  t.console.Type("ab");
  // Two F2 presses and one F3 make a net gain of five minutes, from 30 to 35, in the middle of a
  // line whose text must survive.
  t.console.Press(std::string(1, keys::kF2));
  t.console.Press(std::string(1, keys::kF2));
  t.console.Press(std::string(1, keys::kF3));
  t.console.Type("c\r");
  ReadLine(t.node);
  EXPECT_EQ(t.node.call.lineBuffer, "abc");
  EXPECT_EQ(t.node.call.minutesLeft, 35);

  // The chat discards the "ab" typed before it, so only the "c" typed afterwards is in the
  // finished line.
  t.console.Type("ab");
  t.console.Press(std::string(1, keys::kF10));
  t.console.Type("c\r");
  ReadLine(t.node);
  EXPECT_EQ(t.node.call.lineBuffer, "c");
  EXPECT_EQ(chats, 1);

  t.node.hooks.chat = nullptr;  // nothing wired: the key is dropped and the line kept
  t.console.Type("ab");
  t.console.Press(std::string(1, keys::kF10));
  t.console.Type("c\r");
  ReadLine(t.node);
  EXPECT_EQ(t.node.call.lineBuffer, "abc");
}

TEST(SysopKeys, F4CyclesTheStatusBar) {
  TestNode t;
  t.node.call.online = true;
  t.node.user.userName = "Ann";
  t.node.user.birthDate = "01-02-1970";
  t.console.Press(std::string(1, keys::kF4));
  t.console.Type("x");
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.statusBarMode, 1);
  EXPECT_EQ(t.console.screen.RowText(25).substr(0, 18), "[Ann] [01-02-1970]");
  // One press gave mode 1, and three more lead back to 0, so the fourth press wraps around. The F4
  // presses themselves are not returned as keys.
  for (int i = 0; i < 3; ++i) t.console.Press(std::string(1, keys::kF4));
  t.console.Type("y");
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.statusBarMode, 0);
  EXPECT_EQ(t.node.call.lastKey, "y");
}

TEST(SysopKeys, F5KicksTheCallerOff) {
  TestNode t;
  t.dir.Write("TEXT/KICKOFF.ASC", "Bye now");
  t.node.call.online = true;
  t.console.Press(std::string(1, keys::kF5));
  // The sysop's key ends the call by an exception, so ReadKey does not return to the code that was
  // waiting for input.
  EXPECT_THROW(ReadKey(t.node), CallOver);
  EXPECT_TRUE(t.node.call.kicked);
  EXPECT_NE(t.Sent().find("Bye now"), std::string::npos);
}

TEST(KeyPoll, WatchesTimeLimitAndBlocksBetweenPolls) {
  TestNode t;
  t.node.call.timeLimitOn = true;
  int checks = 0;
  t.node.hooks.checkTimeLimit = [&](Node&) { ++checks; };
  // The key arrives during the third wait. The time limit is checked before each of the three
  // waits and once more on the pass that finds the key, which makes four checks.
  t.line.onIdle = [&] {
    if (t.line.waits == 3) t.line.Feed("k");
  };
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.lastKey, "k");
  EXPECT_EQ(t.line.waits, 3);
  EXPECT_EQ(checks, 4);
  // A key that arrives starts the inactivity count afresh.
  EXPECT_EQ(t.node.call.idlePolls, 0);
}

TEST(KeyPoll, InactivityEndsTheCallWithTheTimedOutScreen) {
  TestNode t;
  t.dir.Write("TEXT/TIMEDOUT.ASC", "Too slow");
  t.dir.Write("TEXT/KICKOFF.ASC", "Kicked");
  t.node.call.online = true;
  t.node.settings.inactivitySeconds = 300;
  t.node.call.logonCompleted = true;  // a logged-on caller gets the whole inactivity time
  t.console.Type("\r");  // the sysop answered a prompt for the caller
  ReadKey(t.node);
  // From here the fake clock moves in steps of a second, so the 300-second limit is reached
  // without real waiting.
  t.clock.stepMs = 1000;
  EXPECT_THROW(ReadKey(t.node), CallOver);
  std::string sent = t.Sent();
  EXPECT_NE(sent.find("Too slow"), std::string::npos);
  // A timeout has its own screen and leaves `kicked` unset, which keeps it apart from a sysop's
  // F5.
  EXPECT_EQ(sent.find("Kicked"), std::string::npos);
  // Guards against a limit that strikes after a few polls.
  EXPECT_GT(t.node.call.idlePolls, 100);
  EXPECT_FALSE(t.node.call.kicked);
}

TEST(KeyPoll, LocalCallHasNoTimeout) {
  TestNode t;
  t.node.call.localMode = true;
  t.node.call.online = true;
  // Even with the clock moving in 100-second steps, a local call lasts through fifty waits until
  // the sysop types.
  t.clock.stepMs = 100000;
  t.line.onIdle = [&] {
    if (t.line.waits == 50) t.console.Type("z");
  };
  ReadKey(t.node);
  EXPECT_EQ(t.node.call.lastKey, "z");
}

// A real line's Wait returns at once while a byte is waiting; this one counts such waits and
// has the sysop press a key at the third wait.
class WakingLine : public FakeLine {
 public:
  void Wait(int, int) override {
    // Counts the waits that a real line would have ended immediately because input was still
    // pending.
    if (!input.empty()) ++wokeAtOnce;
    if (++waits == 3) console->Type("z");
  }
  FakeConsole* console = nullptr;
  int wokeAtOnce = 0;
};

TEST(KeyPoll, LocalCallDoesNotSpinOnBytesFromTheLine) {
  TestNode t;
  WakingLine line;
  line.console = &t.console;
  // The node inside TestNode is tied to its own FakeLine, so a second one is built over the
  // special line, sharing the console, clock and directory.
  Node node(line, t.console, t.clock, t.dir.path());
  node.call.localMode = true;
  node.call.online = true;
  line.Feed("2\r");  // a ring while the sysop is logged on locally
  ReadKey(node);
  EXPECT_EQ(node.call.lastKey, "z");
  // The two bytes must be gone from the input before the first wait. Left there, they would make
  // every wait return at once and the poll would run in a busy loop.
  EXPECT_EQ(line.wokeAtOnce, 0);
}

}  // namespace
}  // namespace tolvan::test

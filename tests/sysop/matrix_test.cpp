/*
 * Runs Matrix with scripted keys and checks where it leaves to, what it sent and what it logged.
 * Matrix leaves by exception: Enter carries the next place and CallOver ends the call. The
 * fixture's Run turns these into a Place or an empty optional. A test that plays a second call on
 * the same node first replaces node.call, so that flags from the first do not carry over.
 */
#include "sysop/matrix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <optional>

#include "harness/key_script.h"
#include "harness/test_node.h"

namespace tolvan::test {
namespace {

// The terminal's answer to the cursor position request.
constexpr const char* kCursorReport = "\x1b[24;80R";

// The hooks record what they see at the moment they are called, because inMatrix is cleared again
// when the matrix leaves for the log-on.
class MatrixTest : public ::testing::Test {
 protected:
  MatrixTest() {
    t.node.log.Open(t.dir.path() + "/node1.log");
    t.node.call.online = true;
    t.node.call.connectSpeed = "9600";
    t.dir.Write("TEXT/MATRIX.ANS", "[matrix screen]");
    t.dir.Write("TEXT/MATRIX.ASC", "[plain matrix screen]");
    t.node.hooks.noteToSysop = [this](Node& n) {
      // One string holds the name, the user note and the inMatrix flag, for example "Visitor
      // One/Matrix User/in".
      notes.push_back(n.user.userName + "/" + n.user.userNote + (n.call.inMatrix ? "/in" : ""));
    };
    t.node.hooks.page = [this](Node& n) { pagedFromMatrix = n.call.inMatrix; };
  }
  // Runs the matrix with the keys; the place it leaves for, or nothing when the call ended.
  std::optional<Place> Run(std::vector<std::string> keys) {
    Script(t, std::move(keys));
    try {
      Matrix(t.node);
    } catch (const Enter& e) {
      return e.place;
    } catch (const CallOver&) {
      return std::nullopt;
    } catch (const OutOfKeys&) {
      // Running out of keys becomes a test failure here instead of an endless wait.
      ADD_FAILURE() << "the matrix still waits for a key";
    }
    return std::nullopt;
  }
  std::string Log() const { return t.dir.Read("node1.log"); }
  size_t Count(const std::string& text, const std::string& piece) const {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
  TestNode t;
  std::vector<std::string> notes;
  bool pagedFromMatrix = false;
};

TEST_F(MatrixTest, ATerminalThatAnswersIsAnsiOneThatStaysSilentIsNot) {
  // The answer is put in the line before the matrix asks, so the detection finds it at once.
  t.line.Feed(kCursorReport);
  EXPECT_EQ(Run({"1"}), Place::Logon);
  EXPECT_TRUE(t.node.call.ansi);
  EXPECT_FALSE(t.node.call.inMatrix);
  EXPECT_NE(Log().find("-ANSI Autodetected (At Matrix)"), std::string::npos);
  EXPECT_NE(t.Sent().find("[matrix screen]"), std::string::npos);

  t.node.call = CallState{};
  t.node.call.connectSpeed = "9600";
  t.clock.stepMs = 1000;  // the detection wait runs out
  EXPECT_EQ(Run({"", "1"}), Place::Logon);
  EXPECT_FALSE(t.node.call.ansi);
  EXPECT_NE(Log().find("-ANSI Disabled (At Matrix)"), std::string::npos);
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("[plain matrix screen]"), std::string::npos);
  EXPECT_NE(sent.find("Matrix #[?]: System One\r\n"), std::string::npos);
}

// In the first run x and y are two wrong keys, ? shows the screen and clears the count, and z and
// Enter make two again, so 1 still logs on. Without the reset z would be the third. In the second
// run x, 8 and Enter are three in a row.
TEST_F(MatrixTest, ThreeWrongKeysInARowEndTheCallAndTheScreenResetsTheCount) {
  t.line.Feed(kCursorReport);
  EXPECT_EQ(Run({"x", "y", "?", "z", "\r", "1"}), Place::Logon);
  EXPECT_EQ(Count(t.Sent(), "[matrix screen]"), 2u);
  t.node.call = CallState{};
  t.line.Feed(kCursorReport);
  EXPECT_EQ(Run({"x", "8", "\r"}), std::nullopt);
  EXPECT_NE(Log().find("Caller Terminated"), std::string::npos);
}

TEST_F(MatrixTest, ANoteToTheSysopIsSignedWithTheTypedName) {
  t.dir.Write("user/user.lst", "Ann Caller\r\n 1 \r\n");
  t.node.settings.identity.sysopName = "Sid Sysop";
  t.line.Feed(kCursorReport);
  // Four notes are tried: the visitor's is taken, Ann is refused as an account in user.lst, Sid as
  // the configured sysop name, and the empty name gives up.
  EXPECT_EQ(Run({"4", Typed("visitor one"), "4", Typed("ann caller"), "4", Typed("sid sysop"), "4",
                 "\r", "1"}),
            Place::Logon);
  // Names with an account here are refused; an empty name shows the screen again.
  EXPECT_EQ(notes, std::vector<std::string>{"Visitor One/Matrix User/in"});
  // The typed name is put in node.user for the note and must be gone again before the log-on.
  EXPECT_EQ(t.node.user.userName, "");  // the log-on starts from nobody
  const std::string sent = t.Sent();
  EXPECT_EQ(Count(sent, "Log On To Write As It"), 2u);
  EXPECT_EQ(Count(sent, "[matrix screen]"), 2u);
}

TEST_F(MatrixTest, APageOrANoteComesBackToThePromptNotToTheDetection) {
  t.line.Feed(kCursorReport);
  EXPECT_EQ(Run({"3", "1"}), Place::Logon);
  EXPECT_TRUE(pagedFromMatrix);
  // The page and the mail sender leave by entering the matrix again while it runs.
  t.node.call.inMatrix = true;
  // Reading the output also empties it, so the checks below see just what the second run sends.
  t.Sent();
  EXPECT_EQ(Run({"1"}), Place::Logon);
  const std::string sent = t.Sent();
  // With inMatrix already set there is no cursor position request and no screen, just the prompt.
  EXPECT_EQ(sent.find("\x1b[6n"), std::string::npos);
  EXPECT_EQ(sent.find("[matrix screen]"), std::string::npos);
  EXPECT_NE(sent.find("Matrix #[?]: "), std::string::npos);
}

TEST_F(MatrixTest, SystemTwoForALocalCallerGetsLocalAndTheLogOffHangsUp) {
  const std::string program =
      t.dir.Write("bin/system2", "#!/bin/sh\nprintf '%s' \"$1\" > system2.args\n");
  chmod(program.c_str(), 0755);
  t.node.call.localMode = true;
  t.node.call.connectSpeed = "2400";
  // A local caller's keys come from the console.
  std::deque<std::string> keys = {"2", "5"};
  // Takes the place of Script, which Run uses for the remote caller's keys. Item 2 runs the
  // program and comes back to the prompt, and 5 then hangs up.
  t.line.onIdle = [&] {
    if (keys.empty()) throw OutOfKeys{};
    t.console.Press(keys.front());
    keys.pop_front();
  };
  EXPECT_THROW(Matrix(t.node), CallOver);
  // A local caller is passed on as "Local" instead of by speed, and the 2400 set above is replaced
  // by 9600.
  EXPECT_EQ(t.dir.Read("system2.args"), "Local");
  EXPECT_EQ(t.node.call.connectSpeed, "9600");
  // No cursor report was fed: a local caller counts as ANSI without one.
  EXPECT_NE(Log().find("-ANSI Autodetected (At Matrix)"), std::string::npos);
  EXPECT_NE(Log().find("Loading System Two ... Returned.\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tolvan::test

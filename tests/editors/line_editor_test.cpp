/*
 * Feeds the line-by-line message editor complete key strings and compares the composed text, the
 * message flags and what reached the caller and the local screen. The title is answered first,
 * then come the text lines, and a slash in column 1 or ESC opens the commands that save or abort.
 * All keys are queued before the editor starts, and waiting with none left throws, so a run that
 * doesn't finish fails instead of hanging. Table tests build a new node per case because composed
 * text stays on the node.
 */
#include "editors/line_editor.h"

#include <gtest/gtest.h>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

// Its own type, so that it can't be mistaken for an exception the editor handles by type.
struct OutOfKeys {};

// Kept apart from the text that follows it: a hex escape takes in as many hex digits as it finds,
// so "\x1b" written together with "c" or "a" would become a different, too large character.
const std::string kEsc = "\x1b";

class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.node.user.userName = "Ann Caller";
    t.node.user.screenSize = "80";
    t.line.onIdle = [] { throw OutOfKeys{}; };
  }
  // Runs the editor on the keys (the title first); the composed text.
  std::string Edit(const std::string& keys) {
    t.line.Feed(keys);
    LineEditor(t.node);
    return t.node.call.messages.composeText;
  }
  TestNode t;
};

struct WrapCase {
  const char* name;
  std::string screenSize;
  std::string typed;
  std::string text;
};

TEST_F(LineEditorTest, WrapsTheWordAtTheLineLimit) {
  const std::string x60(60, 'x'), y16(16, 'y');
  // The limit is three columns short of the screen: 77 for 80 and 37 for 40. 60 x's, a space and
  // 16 y's reach 77, so the y's are carried down and the space is dropped. In "a " with 75 x's the
  // space is in column 2, too far back, so the line breaks at 77 with nothing carried. The carried
  // word can still be edited: two Backspaces leave 16 - 2 = 14 y's.
  const WrapCase cases[] = {
      {"word moves to the next line", "80", x60 + " " + y16 + "z\r", x60 + "\r\n" + y16 + "z\r\n"},
      {"a space at the limit becomes the line break", "80", std::string(76, 'x') + " z\r",
       std::string(76, 'x') + "\r\nz\r\n"},
      {"a word without a space stays whole", "80", std::string(77, 'x') + "z\r",
       std::string(77, 'x') + "\r\nz\r\n"},
      {"a space further back than 26 columns", "80", "a " + std::string(75, 'x') + "z\r",
       "a " + std::string(75, 'x') + "\r\nz\r\n"},
      {"40 columns", "40", std::string(30, 'x') + " " + std::string(6, 'y') + "\r",
       std::string(30, 'x') + "\r\n" + std::string(6, 'y') + "\r\n"},
      {"Backspace over the carried word", "80", x60 + " " + y16 + "\b\b\r",
       x60 + "\r\n" + std::string(14, 'y') + "\r\n"},
      {"no wrap for an unknown screen size", "", std::string(90, 'x') + "\r",
       std::string(90, 'x') + "\r\n"},
  };
  for (const WrapCase& c : cases) {
    TestNode fresh;
    fresh.node.user.screenSize = c.screenSize;
    fresh.line.onIdle = [] { throw OutOfKeys{}; };
    // The typed part ends in Enter, which puts the "/" in column 1 where it is a command; 's' then
    // saves.
    fresh.line.Feed("title\r" + c.typed + "/s");
    LineEditor(fresh.node);
    EXPECT_EQ(fresh.node.call.messages.composeText, c.text) << c.name;
  }
}

// The space that reaches the wrap column is the line break: the caller's screen gets one
// line end for it, as the text does.
TEST_F(LineEditorTest, ASpaceAtTheWrapColumnBreaksTheLineOnce) {
  const std::string x76(76, 'x');
  EXPECT_EQ(Edit("t\r" + x76 + " z\r/s"), x76 + "\r\nz\r\n");
  // The space itself is still echoed before the line end, though the saved text leaves it out.
  EXPECT_NE(t.Sent().find(x76 + " \r\nz\r\n"), std::string::npos) << t.Sent();
}

// At the size cap typed keys are refused with a bell, but Enter still reaches column 1,
// where "/" ends the message.
TEST_F(LineEditorTest, AFullTextCanStillBeEndedWithASlash) {
  // No wrapping for an unknown size, so no line ends are added that would use up the remaining
  // room.
  t.node.user.screenSize = "";
  // Leaves room for 12 characters under the cap of 60000. Of the 16 typed, "0123456789ab" fits and
  // "cdef" is refused, which gives the four bells expected below.
  const std::string before(60000 - 12, 'x');
  t.node.call.messages.composeText = before;
  // If the full text also blocked Enter, the slash would not be in column 1, the save would not
  // happen and OutOfKeys would be thrown.
  EXPECT_NO_THROW(Edit("t\r0123456789abcdef\r/s"));
  EXPECT_EQ(t.node.call.messages.composeText, before + "0123456789ab");
  EXPECT_TRUE(t.node.call.messages.indexBumpPending);
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("0123456789ab\a\a\a\a\r\n\a[Message Full] Type / To Save It\r\n"),
            std::string::npos)
      << sent.substr(sent.size() - 200);
}

TEST_F(LineEditorTest, TheCarriedWordStartsTheNewScreenLine) {
  Edit("t\r" + std::string(60, 'x') + " " + std::string(16, 'y') + "\r/s");
  std::string screen = t.Local();
  // The line end follows the x's directly, so the space and the y's must have been taken off the
  // first line before being shown on the second.
  EXPECT_NE(screen.find(std::string(60, 'x') + "\n" + std::string(16, 'y') + "\n"),
            std::string::npos)
      << screen;
}

struct KeyCase {
  const char* name;
  std::string typed;
  std::string text;
};

TEST_F(LineEditorTest, KeysAndTheirText) {
  // Backspace treats "|3" as one unit and then also takes the 'b', since a code shows nothing on
  // the screen. Tab adds a fixed eight blanks and doesn't go to a tab stop, which after one letter
  // would be seven. Ctrl-U is 85 - 64 = 21, or \x15.
  const KeyCase cases[] = {
      {"Backspace after a code takes the code and one more", "ab|3\b\r", "a\r\n"},
      {"Backspace in column 1 takes nothing back", "ab\r\b\r", "ab\r\n\r\n"},
      {"a slash after column 1 is text", "a/b\r", "a/b\r\n"},
      {"the record mark becomes a look-alike", "a\xa7z\r", "a\xf8z\r\n"},
      {"control characters are dropped", "a\x02\x07z\r", "az\r\n"},
      {"a terminal's cursor key is no command", "a\x1b[Az\r", "az\r\n"},
      {"Tab is eight blanks", "a\tz\r", "a        z\r\n"},
      {"Ctrl-U is the caller's name", "\x15\r", "Ann Caller\r\n"},
  };
  for (const KeyCase& c : cases) {
    TestNode fresh;
    fresh.node.user.userName = "Ann Caller";
    fresh.node.user.screenSize = "80";
    fresh.line.onIdle = [] { throw OutOfKeys{}; };
    fresh.line.Feed("title\r" + c.typed + "/s");
    LineEditor(fresh.node);
    EXPECT_EQ(fresh.node.call.messages.composeText, c.text) << c.name;
  }
}

TEST_F(LineEditorTest, TitleIsCutAndCapitalised) {
  Edit("hello there world and more\rx\r/s");
  // The cut comes at 19 characters, in the middle of the fourth word.
  EXPECT_EQ(t.node.call.messages.composeTitle, "Hello There World A");
  EXPECT_TRUE(t.node.call.messages.indexBumpPending);
  EXPECT_FALSE(t.node.call.messages.composeAborted);
}

TEST_F(LineEditorTest, AbortAnsweredNoReturnsToTheCommandPrompt) {
  // ESC opens the commands, 'a' asks for confirmation and 'x' counts as no. The 'c' then
  // continues, so only 'd' joins the "ab" already typed.
  EXPECT_EQ(Edit("t\rab" + kEsc + "ax" + "c" + "d\r/s"), "abd\r\n");
  EXPECT_FALSE(t.node.call.messages.composeAborted);
}

TEST_F(LineEditorTest, AbortAnsweredYesLeavesOnlyALineEnd) {
  t.node.call.messages.composeText = "heading\r\n";
  // The heading goes too, unlike in the full screen editor, where an abort keeps the earlier text.
  EXPECT_EQ(Edit("t\rsome text\r/ay"), "\r\n");
  EXPECT_TRUE(t.node.call.messages.composeAborted);
  EXPECT_FALSE(t.node.call.messages.indexBumpPending);
  EXPECT_NE(t.Sent().find("Aborted"), std::string::npos);
}

TEST_F(LineEditorTest, HelpThenSaveAddsTheOriginLineOfTheBase) {
  t.node.call.messages.currentBase.originLine = "Yes";
  t.node.settings.identity.bbsName = "Demo BBS";
  t.node.settings.identity.bbsPhone = "555-0100";
  t.node.settings.identity.originExtra = "Linux";
  t.node.call.messages.composeText = "heading\r\n";
  // Help leaves the command prompt open, so 's' is still read as Save. In the expected text the
  // colour code "|4" runs straight into the phone number.
  EXPECT_EQ(Edit("t\rhi\r/?s"),
            "heading\r\nhi\r\n\r\n|1*Origin* |6[|4Demo BBS|6][|4555-0100|6][|7Linux|6]\r\n");
  EXPECT_NE(t.Sent().find("<S>ave <A>bort <C>ontinue"), std::string::npos);
}

TEST_F(LineEditorTest, PlainContinueShowsTheUnfinishedLineAgain) {
  EXPECT_EQ(Edit("t\rhalf" + kEsc + "c" + " done\r/s"), "half done\r\n");
  std::string sent = t.Sent();
  // The unfinished line is printed again below the prompt, so the caller sees what " done" will be
  // added to.
  EXPECT_NE(sent.find("[Press <ESC> For Editor Commands]\r\nhalf done"), std::string::npos) << sent;
}

TEST_F(LineEditorTest, AnsiFrameAsksTheTitleBesideTheAddressee) {
  t.node.call.ansi = true;
  t.node.call.messages.composeTo = "Bob";
  Edit("t\rx\r" + kEsc + "s");
  std::string screen = t.Local();
  EXPECT_NE(screen.find("Sending Msg To Bob"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Saving..."), std::string::npos) << screen;
}

}  // namespace
}  // namespace tolvan::test

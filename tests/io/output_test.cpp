/*
 * Checks what the print, cursor and erase functions send to the caller and what they draw on the
 * local screen, which can differ. A test sets the terminal flags on the call, prints, and compares
 * the sent bytes with the screen model's text, colour and cursor position. Since t.Sent() also
 * empties the record, tests call it in between to discard earlier output. The last tests replace
 * the line with one that fails on demand, to pin down how sending copes with timeouts and lost
 * connections.
 */
#include "io/output.h"

#include <gtest/gtest.h>

#include "harness/test_node.h"
#include "os/failure.h"

namespace tolvan::test {
namespace {

// One coded text and terminal type, with the bytes the caller should get and the row the sysop
// should see.
struct CodedCase {
  const char* name;
  bool ansi;
  bool tvx;
  bool noLineEnd;
  std::string text;
  std::string sent;
  std::string local;  // row 1 of the local screen
};

TEST(PrintCoded, CodesPerTerminal) {
  // A TVX colour is the byte 1 followed by two digits. Those literals are split because the digits
  // would otherwise be read as part of the hex escape. An empty text with noLineEnd still sends a
  // line end here, unlike PrintPlain.
  const std::vector<CodedCase> cases = {
      {"ansi colours", true, false, false, "|4Hello|6", "\x1b[31;1mHello\x1b[37;1m\r\n", "Hello"},
      {"tvx colours", true, true, false, "|4Hello|7",
       "\x01"
       "12Hello\x01"
       "09\r\n",
       "Hello"},
      {"no ansi", false, false, false, "|4Hello|6", "Hello\r\n", "Hello"},
      {"bar at the end", false, false, false, "Hi|", "Hi\r\n", "Hi"},
      {"two bars", false, false, false, "A||B", "AB\r\n", "AB"},
      {"no such code", false, false, false, "A|xB|9C", "ABC\r\n", "ABC"},
      {"substitutions", false, false, false, "|u/|P/|a/|S/|b/|t/|D",
       "Ann Lee/555-1234/1 Main St/Sysop/Tolvan Demo BBS/12:00:00/12-22-2026\r\n",
       "Ann Lee/555-1234/1 Main St/Sysop/Tolvan Demo BBS/12:00:00/12-22-2026"},
      {"minutes left", false, false, false, "|L", "45\r\n", "45"},
      {"empty with noLineEnd", true, false, true, "", "\r\n", ""},
      {"noLineEnd", true, false, true, "Hi", "Hi", "Hi"},
  };
  for (const CodedCase& c : cases) {
    TestNode t;
    t.node.call.ansi = c.ansi;
    t.node.call.tvx = c.tvx;
    t.node.call.noLineEnd = c.noLineEnd;
    t.node.call.minutesLeft = 45;
    t.node.user = UserRecord{};
    t.node.user.userName = "Ann Lee";
    t.node.user.phone = "555-1234";
    t.node.user.address = "1 Main St";
    PrintCoded(t.node, c.text);
    EXPECT_EQ(t.Sent(), c.sent) << c.name;
    EXPECT_EQ(t.console.screen.RowText(1), c.local) << c.name;
  }
}

TEST(PrintCoded, LocalColourFollowsAnsiOnly) {
  TestNode ansi;
  ansi.node.call.ansi = true;
  PrintCoded(ansi.node, "|4Hello|6");
  // Code 4 shows as bright red, colour 12 locally, and code 6 then leaves the pen at bright white,
  // 15.
  EXPECT_EQ(ansi.console.screen.At(1, 1).fg, 12);
  EXPECT_EQ(ansi.console.screen.Foreground(), 15);

  TestNode plain;
  PrintCoded(plain.node, "|4Hello|6");
  // Without ANSI the codes are removed and the local colour stays at the default 7.
  EXPECT_EQ(plain.console.screen.Foreground(), 7);
}

TEST(PrintCoded, GraphicsFilterForCallerWithoutIbmGraphics) {
  TestNode t;
  t.node.call.userLoaded = true;
  t.node.user.ibmGraphics = "No";
  t.node.user.userName = "Ren\x82";
  // The two graphics characters in the text become asterisks, but the high character that comes in
  // with the user name passes through.
  PrintCoded(t.node, "\xb3X\xc4|U");
  EXPECT_FALSE(t.node.call.graphicsAllowed);
  EXPECT_EQ(t.Sent(), "*X*Ren\x82\r\n");  // substituted values are not filtered
  EXPECT_EQ(t.console.screen.RowText(1), "*X*Ren\x82");
  // PrintPlain does not filter, even for the same caller.
  PrintPlain(t.node, "\xb3");
  EXPECT_EQ(t.Sent(), "\xb3\r\n");
}

TEST(PrintCoded, FormFeedClearsBothScreens) {
  struct Case {
    bool ansi, tvx;
    std::string sent;
  };
  // The form feed goes to every terminal type, and the ANSI clear and home sequences follow only
  // for ANSI without TVX.
  for (const Case& c :
       {Case{true, false, "\f\x1b[2J\x1b[H"}, Case{true, true, "\f"}, Case{false, false, "\f"}}) {
    TestNode t;
    t.node.call.online = true;
    t.node.call.ansi = c.ansi;
    t.node.call.tvx = c.tvx;
    t.node.user.userName = "Ann";
    PrintPlain(t.node, "old text");
    t.Sent();
    ClearScreen(t.node);
    EXPECT_EQ(t.Sent(), c.sent);
    EXPECT_EQ(t.console.screen.RowText(1), "");
    // The status bar is still on row 25 after the clear, while the cursor is back at the top left.
    EXPECT_EQ(t.console.screen.RowText(25).substr(0, 5), "[Ann]");
    EXPECT_EQ(t.console.screen.Row(), 1);
    EXPECT_EQ(t.console.screen.Column(), 1);
    EXPECT_FALSE(t.node.call.noLineEnd);
  }
}

TEST(PrintCoded, EmptyTextRunsNoCarrierTest) {
  TestNode t;
  t.node.call.online = true;
  // The call counts as online although its carrier is gone, so the next carrier test must end it.
  t.line.carrier = false;
  PrintCoded(t.node, "");
  // The empty text returned before that test. The "x" below runs into it, which ends the call and
  // switches the node to local mode.
  EXPECT_FALSE(t.node.call.localMode);
  EXPECT_THROW(PrintCoded(t.node, "x"), CallOver);
  EXPECT_TRUE(t.node.call.localMode);
}

TEST(PrintPlain, EmptyWithNoLineEndSendsNothing) {
  TestNode t;
  t.node.call.noLineEnd = true;
  PrintPlain(t.node, "");
  EXPECT_EQ(t.Sent(), "");
  // In local mode the text and its line end go to the local screen alone.
  t.node.call.localMode = true;
  t.node.call.noLineEnd = false;
  PrintPlain(t.node, "local");
  EXPECT_EQ(t.Sent(), "");
  EXPECT_EQ(t.console.screen.RowText(1), "local");
  EXPECT_EQ(t.console.screen.Row(), 2);
}

TEST(MoveCursor, Forms) {
  struct Case {
    bool ansi, tvx;
    std::string row, column, sent;
    int localRow, localColumn;
  };
  // Row and column are strings that may have a leading blank: ANSI drops it, and TVX sends two
  // digits for each, so 24 and 1 become "2401". Without ANSI neither cursor moves.
  const std::vector<Case> cases = {
      {true, true, "24", "1",
       "\x02"
       "2401",
       24, 1},
      {true, false, " 5", " 3", "\x1b[5;3H", 5, 3},
      {true, false, " 12", "40", "\x1b[12;40H", 12, 40},
      {false, false, "5", "3", "", 1, 1},
  };
  for (const Case& c : cases) {
    TestNode t;
    t.node.call.ansi = c.ansi;
    t.node.call.tvx = c.tvx;
    MoveCursor(t.node, c.row, c.column);
    EXPECT_EQ(t.Sent(), c.sent) << c.row << "," << c.column;
    EXPECT_EQ(t.console.screen.Row(), c.localRow);
    EXPECT_EQ(t.console.screen.Column(), c.localColumn);
  }
}

TEST(ProperCase, Words) {
  // A word starts at the beginning or after a blank. Hyphens and apostrophes do not start one,
  // hence "Mary-ann O'neil".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"JOHN SMITH", "John Smith"},
      {"mary-ann o'neil", "Mary-ann O'neil"},
      {"  two  blanks", "  Two  Blanks"},
      {"x", "X"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ProperCase(in), out) << in;
}

TEST(PrintCentred, PadsHalfTheRest) {
  TestNode t;
  // On 80 columns, 20 characters leave 60 free, and half of that is 30 blanks in front.
  PrintCentred(t.node, std::string(20, 'x'));
  EXPECT_EQ(t.Sent(), std::string(30, ' ') + std::string(20, 'x') + "\r\n");
  t.node.call.noLineEnd = true;
  // Text wider than the screen gets no padding, and the caller's noLineEnd setting survives the
  // call.
  PrintCentred(t.node, std::string(85, 'y'));
  EXPECT_EQ(t.Sent(), std::string(85, 'y'));
  EXPECT_TRUE(t.node.call.noLineEnd);
}

TEST(PadToColumn, FollowsTheLocalCursor) {
  TestNode t;
  t.node.call.noLineEnd = true;
  PrintPlain(t.node, "abc");
  t.Sent();
  t.node.call.noLineEnd = false;
  // "abc" left the cursor in column 4, so six blanks bring it to column 10.
  PadToColumn(t.node, 10);
  EXPECT_EQ(t.Sent(), std::string(6, ' '));
  EXPECT_EQ(t.console.screen.Column(), 10);
  EXPECT_FALSE(t.node.call.noLineEnd);
  PadToColumn(t.node, 5);  // already past it
  EXPECT_EQ(t.Sent(), "");
  // Stopping at column 80 keeps the cursor from wrapping onto the next row.
  PadToColumn(t.node, 120);  // beyond the screen: stops at the last column
  EXPECT_EQ(t.console.screen.Column(), 80);
  EXPECT_EQ(t.console.screen.Row(), 1);
}

TEST(Erase, BackAndLine) {
  TestNode t;
  t.node.call.noLineEnd = true;
  PrintPlain(t.node, "abc");
  t.Sent();
  // The caller gets a bare backspace, while the local screen also wipes the character.
  EraseBack(t.node);
  EXPECT_EQ(t.Sent(), "\b");
  EXPECT_EQ(t.console.screen.RowText(1), "ab");
  EXPECT_EQ(t.console.screen.Column(), 3);
  // The cursor is in column 3, so two characters are wiped on the way back to column 1.
  EraseLine(t.node);
  EXPECT_EQ(t.Sent(), "\b \b\b \b");
  EXPECT_EQ(t.console.screen.RowText(1), "");
  EXPECT_EQ(t.console.screen.Column(), 1);
  EraseBack(t.node);  // column 1: only the caller steps back
  EXPECT_EQ(t.Sent(), "\b");
  EXPECT_EQ(t.console.screen.Column(), 1);
}

TEST(PausePrompt, ShowsWaitsAndErases) {
  TestNode t;
  t.node.special.line[10] = "|2More";
  t.node.call.ansi = true;
  t.line.Feed("x");
  PausePrompt(t.node);
  std::string erase;
  // Four wipes for "More": the colour code in front of it takes no room on the screen and must not
  // be counted.
  for (int i = 0; i < 4; ++i) erase += "\b \b";
  EXPECT_EQ(t.Sent(), "\x1b[33;1mMore" + erase);
  EXPECT_EQ(t.console.screen.RowText(1), "");
  EXPECT_EQ(t.console.screen.Column(), 1);
  EXPECT_FALSE(t.node.call.noLineEnd);
  EXPECT_TRUE(t.line.input.empty());
}

TEST(AskField, TemplateThenInputOverIt) {
  TestNode t;
  t.node.call.ansi = true;
  t.line.Feed("Bobby\r");
  // The template's four characters also set the input limit, so the y of "Bobby" is dropped. A
  // carriage return without a line feed puts the input over the template.
  AskField(t.node, "Name:", "____");
  EXPECT_EQ(t.Sent(), "\x1b[37;1mName:\r\n\x1b[34;1m____\r\x1b[36;1mBobb\r\n");
  EXPECT_EQ(t.node.call.lineBuffer, "Bobb");
  EXPECT_EQ(t.node.call.inputMaxLength, 0);
  EXPECT_EQ(t.console.screen.RowText(2), "Bobb");
}

TEST(ApplyTypedCode, KeysAsCodes) {
  struct Case {
    std::string key, sent;
  };
  // Codes are accepted in either case. L prints nothing here, though PrintCoded replaces it with
  // the minutes left, and an unknown key is swallowed.
  for (const Case& c : {Case{"3", "\x1b[35;1m"}, Case{"u", "Ann"}, Case{"S", "Sysop"},
                        Case{"L", ""}, Case{"z", ""}}) {
    TestNode t;
    t.node.call.ansi = true;
    t.node.user.userName = "Ann";
    t.line.Feed(c.key);
    ApplyTypedCode(t.node);
    EXPECT_EQ(t.Sent(), c.sent) << c.key;
    EXPECT_TRUE(t.node.call.codeHandled);
    EXPECT_TRUE(t.node.call.noLineEnd);
  }
  TestNode held;
  // With a key held, the code comes from lastKey and no new key is read. The flag is cleared so
  // that the key counts once.
  held.node.call.codeKeyHeld = true;
  held.node.call.lastKey = "b";
  ApplyTypedCode(held.node);
  EXPECT_EQ(held.Sent(), "Tolvan Demo BBS");
  EXPECT_FALSE(held.node.call.codeKeyHeld);
}

// A line whose sends fail as the test says.
class FailingLine : public FakeLine {
 public:
  // Uses up the planned timeouts first, then the breaks, and passes later writes on to the fake.
  // Failed attempts are counted too.
  void Write(std::string_view bytes) override {
    ++attempts;
    if (timeouts > 0) {
      --timeouts;
      throw DeviceTimeout("send");
    }
    if (breaks > 0) {
      --breaks;
      throw CarrierLost("send");
    }
    FakeLine::Write(bytes);
  }
  int timeouts = 0;
  int breaks = 0;
  int attempts = 0;
};

// A second node over the failing line, with the settings and configuration of the TestNode that
// lends its console, clock and directory. The members must stay in this order because the node is
// built from the other two.
struct FailingNode {
  FailingNode() : node(line, t.console, t.clock, t.dir.path()) {
    node.settings = t.node.settings;
    node.config = t.node.config;
    line.open = true;
  }
  TestNode t;
  FailingLine line;
  Node node;
};

TEST(SendToCaller, TimeoutSkipsTheStepAfterTwoSeconds) {
  FailingNode f;
  f.line.timeouts = 1;
  PrintPlain(f.node, "lost");
  EXPECT_EQ(f.t.clock.pausedMs, 2000);
  // The text and its line end are separate writes. The first timed out and is not repeated, the
  // second arrives, and the local screen shows the text regardless.
  EXPECT_EQ(f.line.sent, "\r\n");
  EXPECT_EQ(f.t.console.screen.RowText(1), "lost");
}

TEST(SendToCaller, BrokenLineIsRetriedThenCountsAsLost) {
  FailingNode once;
  once.line.breaks = 1;
  SendToCaller(once.node, "hi");
  EXPECT_EQ(once.line.sent, "hi");
  EXPECT_FALSE(once.node.call.lineLost);

  FailingNode gone;
  gone.node.call.online = true;
  gone.node.settings.carrierRetries = 3;
  // More breaks than the retries can use up, so the line does not recover.
  gone.line.breaks = 100;
  SendToCaller(gone.node, "hi");
  // One first attempt and three retries make four.
  EXPECT_EQ(gone.line.attempts, 4);
  EXPECT_TRUE(gone.node.call.lineLost);
  SendToCaller(gone.node, "more");
  // Once the line counts as lost, further sends return without touching it, so the count stays at
  // four.
  EXPECT_EQ(gone.line.attempts, 4);
  EXPECT_THROW(PrintCoded(gone.node, "x"), CallOver);  // the carrier test ends the call
}

}  // namespace
}  // namespace tolvan::test

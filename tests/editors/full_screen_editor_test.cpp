// The full-screen editor: the page's key handling as tables of keys against the saved text,
// the cursor keys as terminals send them, and the editor over a fake line (split arrow keys,
// the menu, save and abort).
#include "editors/full_screen_editor.h"

#include <gtest/gtest.h>

#include "editors/compose.h"
#include "editors/full_screen_keys.h"
#include "editors/full_screen_page.h"
#include "harness/test_node.h"
#include "harness/timed_keys.h"

namespace tolvan::test {
namespace {

// A control key sends its letter's code minus 64, so Ctrl-W is 87 - 64 = 23 and Ctrl-A is 65 - 64
// = 1.
constexpr char kUp = 23, kDown = 24, kLeft = 1, kRight = 4;  // Ctrl-W, X, A, D

// Also used for NUL cells: the string carries its own length, so Repeat('\0', 68) really adds 68
// bytes to an expected text.
std::string Repeat(char c, int n) {
  return std::string(n, c);
}

// Feeds the keys one character at a time, as ReadKey delivers a caller's bytes.
bool TypeOnPage(EditorPage& page, const std::string& keys) {
  // Stays true once one key has been refused, so a caller learns that something in the run was
  // refused, but not which key.
  bool refused = false;
  for (char c : keys) {
    // Classifying single characters means an arrow key's escape sequence can't be put together
    // here; tests move the cursor with the Ctrl keys instead.
    EditorKey key = ClassifyEditorKey(std::string(1, c));
    // Keys that are no page keys are passed over. ApplyPageKey stands left of the || because the
    // other order would skip the call after the first refusal, and the rest of the keys would not
    // reach the page.
    if (key.command == EditorCommand::PageKey)
      refused = ApplyPageKey(page, key.pageKey, key.ch).refused || refused;
  }
  return refused;
}

// One run of keys on an empty page. The text is a std::string because it may hold NUL bytes, which
// would cut a C string short. Row and column give the cursor afterwards, both counted from 1.
struct PageCase {
  const char* what;
  std::string keys;
  std::string text;
  int row, column;
};

// The cursor is checked along with the text, since two runs can save the same text and still leave
// the next key landing in different cells.
TEST(FullScreenPage, KeysGiveTheSavedText) {
  const std::string nul(1, '\0');
  // Typing overwrites: "teh cat" leaves the cursor in column 8, six steps left reach column 2, and
  // "he" replaces "eh". Wrapping is decided when column 77 is filled. With 59 a's, a space and 17
  // b's the space is in column 60, so the b's move down and row 1 keeps 59 + 18 blanks = 77 cells.
  // With 52 a's the space is in column 53, so nothing moves and the cursor just goes to row 2,
  // column 1.
  const PageCase cases[] = {
      {"two lines", "Hello\rWorld", "Hello\r\nWorld\r\n", 2, 6},
      {"one line still saves two rows", "Hi", "Hi\r\n\r\n", 1, 3},
      {"a word fixed after moving back", "teh cat" + Repeat(kLeft, 6) + "he", "the cat\r\n\r\n", 1,
       4},
      {"up on row 1 and left in column 1 do nothing", Repeat(kUp, 1) + Repeat(kLeft, 1) + "x",
       "x\r\n\r\n", 1, 2},
      {"cells never typed on are NUL, column 1 a space", Repeat(kRight, 69) + "x",
       " " + Repeat('\0', 68) + "x\r\n\r\n", 1, 71},
      {"down past empty rows", "a" + Repeat(kDown, 2) + "b", "a\r\n\r\n b\r\n", 3, 3},
      {"backspace in column 1 of row 1 blanks column 77", "\b",
       " " + Repeat('\0', 75) + " \r\n\r\n", 1, 77},
      {"backspace in column 1 of row 3 goes to row 2", "ab\r\r\b",
       "ab\r\n " + Repeat('\0', 75) + " \r\n", 2, 77},
      {"backspace takes a character back", "abc\b\bx", "ax \r\n\r\n", 1, 3},
      {"the record mark is stood in for, control characters are no text", "a\xa7\x02\x0c\tb",
       "a\xf8"
       "b\r\n\r\n",
       1, 4},
      {"a long word stays and typing goes on below", Repeat('w', 77) + "x",
       Repeat('w', 77) + "\r\nx\r\n", 2, 2},
      {"the last word wraps to the next row", Repeat('a', 59) + " " + Repeat('b', 17),
       Repeat('a', 59) + Repeat(' ', 18) + "\r\n" + Repeat('b', 17) + " \r\n", 2, 18},
      {"a space at column 77 breaks the line where it is", Repeat('a', 76) + " x",
       Repeat('a', 76) + " \r\nx\r\n", 2, 2},
      {"a space before column 54 is too far back", Repeat('a', 52) + " " + Repeat('b', 24),
       Repeat('a', 52) + " " + Repeat('b', 24) + "\r\n\r\n", 2, 1},
      {"the wrapped word overwrites the next row",
       "\r" + Repeat('z', 30) + Repeat(kUp, 1) + Repeat(kLeft, 30) + Repeat('a', 59) + " " +
           Repeat('b', 17),
       Repeat('a', 59) + Repeat(' ', 18) + "\r\n" + Repeat('b', 17) + " " + Repeat('z', 12) +
           "\r\n",
       2, 18},
      {"typing in column 78 wraps first",
       Repeat('a', 70) + " abc" + Repeat(kLeft, 4) + Repeat(kRight, 4) + Repeat(kRight, 3) + "d",
       Repeat('a', 70) + Repeat(' ', 7) + "\r\nabcd\r\n", 2, 5},
  };
  for (const PageCase& c : cases) {
    EditorPage page;
    TypeOnPage(page, c.keys);
    // Compares whole strings by length, so a wrong number of NUL cells fails even though a
    // terminal might show no difference.
    EXPECT_EQ(PageText(page), c.text) << c.what;
    EXPECT_EQ(page.row, c.row) << c.what;
    EXPECT_EQ(page.column, c.column) << c.what;
  }
}

// Row 22 is the bottom of the page. Enter and wrapping both need a row below, so this test follows
// what each does when there is none.
TEST(FullScreenPage, TheLastRowRefusesWhatDoesNotFit) {
  EditorPage page;
  // 21 Enters from row 1 reach row 22 without a refusal; the next one is the first that has
  // nowhere to go.
  EXPECT_FALSE(TypeOnPage(page, Repeat('\r', 21)));
  EXPECT_EQ(page.row, 22);
  EXPECT_TRUE(TypeOnPage(page, "\r"));  // no row below
  EXPECT_EQ(page.row, 22);
  // 70 a's, a space and six letters make exactly 77 characters. On a higher row the word would now
  // wrap, as the space in column 71 is near enough.
  EXPECT_FALSE(TypeOnPage(page, Repeat('a', 70) + " abcdef"));
  EXPECT_EQ(page.column, 78);  // no wrap on the last row: the cursor stays in the last column
  // Column 78 is past the last cell for text, so with no wrap possible the character is refused
  // and the text stays as it was.
  EXPECT_TRUE(TypeOnPage(page, "g"));
  // The text also holds the 21 empty rows above, so only its end is compared.
  std::string text = PageText(page);
  EXPECT_TRUE(text.ends_with(Repeat('a', 70) + " abcdef\r\n")) << text;
  // Backspace still works in the refusing state, which is how a caller on a full last row gets
  // room again.
  EXPECT_TRUE(TypeOnPage(page, "\b") == false);
  EXPECT_EQ(page.column, 77);
}

// Calls ApplyPageKey directly because TypeOnPage throws the paints away. A paint names the cell to
// print, counted from 1 like the cursor.
TEST(FullScreenPage, PaintsFollowTheCursor) {
  EditorPage page;
  PageOutcome typed = ApplyPageKey(page, PageKey::Character, 'a');
  ASSERT_EQ(typed.paints.size(), 1u);
  EXPECT_EQ(typed.paints[0].row, 1);
  EXPECT_EQ(typed.paints[0].column, 1);
  ApplyPageKey(page, PageKey::Left);
  // Right shows the cell it passes over, so the caller's cursor moves by printing it.
  PageOutcome right = ApplyPageKey(page, PageKey::Right);
  ASSERT_EQ(right.paints.size(), 1u);
  EXPECT_EQ(right.paints[0].ch, 'a');
  // The cursor is on row 1, so Up moves nothing and there must be nothing to print.
  EXPECT_TRUE(ApplyPageKey(page, PageKey::Up).paints.empty());
}

TEST(FullScreenKeys, EscapeSequencesOfRealTerminals) {
  // "after" holds what followed the ESC, without the ESC itself. "move" is empty both while more
  // bytes are needed and for a finished sequence that is no arrow key, so a caller has to look at
  // the state first.
  struct Case {
    const char* after;
    SequenceState state;
    std::optional<PageKey> move;
  };
  const Case cases[] = {
      {"", SequenceState::More, std::nullopt},
      {"[", SequenceState::More, std::nullopt},
      {"[A", SequenceState::Complete, PageKey::Up},
      {"[B", SequenceState::Complete, PageKey::Down},
      {"[C", SequenceState::Complete, PageKey::Right},
      {"[D", SequenceState::Complete, PageKey::Left},
      {"OA", SequenceState::Complete, PageKey::Up},  // application cursor mode
      {"OD", SequenceState::Complete, PageKey::Left},
      {"[1;5", SequenceState::More, std::nullopt},
      {"[1;5A", SequenceState::Complete, PageKey::Up},  // with a modifier
      {"[2~", SequenceState::Complete, std::nullopt},   // Insert: read whole, dropped
      {"[H", SequenceState::Complete, std::nullopt},
      {"x", SequenceState::Dropped, std::nullopt},
      {"[\x01", SequenceState::Dropped, std::nullopt},
  };
  for (const Case& c : cases) {
    SequenceResult r = ClassifyEscapeSequence(c.after);
    EXPECT_EQ(r.state, c.state) << c.after;
    EXPECT_EQ(r.move, c.move) << c.after;
  }
  // Digits are valid parameters, so without a length limit this would stay More for as long as
  // digits came, and the editor would keep waiting. "[1;5" is still within the limit, 21
  // characters are not.
  EXPECT_EQ(ClassifyEscapeSequence("[" + Repeat('1', 20)).state, SequenceState::Dropped);
}

// The editor over a fake line: the caller's bytes are fed one at a time, each only when the
// node waits, as separate TCP segments would arrive.
class FullScreenEditorTest : public ::testing::Test {
 protected:
  // ESC may start an arrow key or stand alone, and the editor tells them apart by waiting. The 300
  // ms wait runs on the test clock, which steps 1 ms at a time, so no real time has to pass.
  FullScreenEditorTest() {
    t.node.call.ansi = true;
    t.node.call.online = true;
    t.node.call.messages.composeTo = "Bob Jones";
    t.node.settings.arrowKeyWaitMs = 300;
    t.clock.stepMs = 1;
  }
  void Segments(const std::vector<Piece>& pieces) { keys_.Add(pieces); }
  // A menu choice made after a pause. A plain piece right behind ESC is the quick case, which has
  // its own test.
  static Piece Menu(char choice) { return Later(choice); }
  // Must return void, because FAIL() leaves the function with a plain return. It ends only Run, so
  // the test's own checks still follow.
  void Run() {
    try {
      FullScreenEditor(t.node);
    } catch (const CallOver&) {
      FAIL() << "the editor did not end by save or abort";
    }
  }
  TestNode t;
  // Declared after t because it is built from t's line and clock; members are initialised in the
  // order of their declaration.
  TimedKeys keys_{t.line, t.clock};
};

TEST_F(FullScreenEditorTest, ArrowKeysInSeparateSegmentsMoveTheCursor) {
  // Eleven characters leave the cursor in column 12, and ten steps left bring it to column 2.
  std::vector<Piece> keys = Keys("Hallo world");
  for (int i = 0; i < 10; ++i) keys.insert(keys.end(), {{"\x1b"}, {"["}, {"D"}});  // to the 'a'
  // Replaces the 'a' and leaves the cursor in column 3. Down keeps the column, Left goes to column
  // 2, and the '!' lands there, which is why row 2 is saved as a space and '!'.
  keys.push_back({"e"});
  keys.insert(keys.end(), {{"\x1b"}, {"O"}, {"B"}});  // down, as in application cursor mode
  keys.insert(keys.end(), {{"\x1b[D!"}, {"\x1b"}, Menu('s')});  // one segment, then ESC alone
  t.node.call.messages.composeText = "|3Heading\r\n";
  Segments(keys);
  Run();
  const MessageState& m = t.node.call.messages;
  // The heading composed before the editor started stays in front, and the page is added behind
  // it.
  EXPECT_EQ(m.composeText, "|3Heading\r\nHello world\r\n !\r\n");
  EXPECT_TRUE(m.indexBumpPending);
  EXPECT_FALSE(m.composeAborted);
  EXPECT_FALSE(t.node.call.ansiToggleLocked);
  EXPECT_TRUE(t.node.call.statusBarFrozen);  // the offer clears it
  std::string sent = t.Sent();
  EXPECT_NE(sent.find("Msg To \x1b[33;1m[\x1b[37;1mBob Jones"), std::string::npos);
  EXPECT_NE(sent.find("[special 16]"), std::string::npos);
  // Nothing of the escape sequences reached the screen as text.
  EXPECT_EQ(t.console.screen.RowText(1), "Hello world");
  EXPECT_EQ(t.console.screen.RowText(2), " !");
}

TEST_F(FullScreenEditorTest, AbortKeepsTheTextThatWasThere) {
  t.node.call.messages.composeText = "quoted\r\n";
  // ESC then a key the menu does not know, then abort.
  Segments({{"a"}, {"b"}, {"\x1b"}, Menu('x'), {"a"}});
  Run();
  EXPECT_EQ(t.node.call.messages.composeText, "quoted\r\n");
  EXPECT_TRUE(t.node.call.messages.composeAborted);
  EXPECT_FALSE(t.node.call.messages.indexBumpPending);
  EXPECT_NE(t.Sent().find("AbortAborting Message... (Not Saving Text)"), std::string::npos);
}

TEST_F(FullScreenEditorTest, AMenuKeyTypedRightAfterEscIsTheChoice) {
  // The 's' arrives while the editor may still be waiting for the rest of an arrow key. It can't
  // continue a sequence, so it has to be handed on to the menu rather than lost.
  Segments({{"o"}, {"k"}, {"\x1b"}, {"s"}});  // ESC S typed quickly
  Run();
  EXPECT_EQ(t.node.call.messages.composeText, "ok\r\n\r\n");
  EXPECT_TRUE(t.node.call.messages.indexBumpPending);
}

TEST_F(FullScreenEditorTest, HelpAndContinueRestoreThePage) {
  std::vector<Piece> keys =
      Keys(Repeat('\r', 7) + "abcdefghijklmnopqrstuv");  // row 8, under the box
  // Help and Continue both draw over the page. The 'w' typed after Continue shows that the cursor
  // is back in column 23, behind the 22 letters, and not where the menu left it.
  keys.insert(keys.end(),
              {{"\x1b"}, Menu('h'), {" "}, {"\x1b"}, Menu('c'), {"w"}, {"\x1b"}, Menu('s')});
  Segments(keys);
  Run();
  EXPECT_EQ(t.console.screen.RowText(8), "abcdefghijklmnopqrstuvw");
  // Row 7 was empty before the box covered it, so leftovers of the box would show here.
  EXPECT_EQ(t.console.screen.RowText(7), "");
  EXPECT_NE(t.Sent().find("[ArwKeys]"), std::string::npos);
}

TEST_F(FullScreenEditorTest, TheOriginLineFollowsTheBase) {
  t.node.call.messages.currentBase.originLine = "Yes";
  Segments({{"x"}, {"\x1b"}, Menu('s')});
  Run();
  // The page gives "x" and its empty second row; one more line end then sets the origin line
  // apart.
  EXPECT_EQ(t.node.call.messages.composeText,
            "x\r\n\r\n\r\n|1*Origin* |6[|4Tolvan Demo BBS|6][|4127.0.0.1:2323|6][|7Linux|6]\r\n");
}

TEST_F(FullScreenEditorTest, OfferAsksTheTitleAndMarksTheTextComposed) {
  // The first Enter accepts the offer, the second ends the title, and only the 'x' is typed on the
  // page.
  std::vector<Piece> keys = Keys("\rmy title\rx");
  keys.insert(keys.end(), {{"\x1b"}, Menu('s')});
  Segments(keys);
  OfferFullScreenEditor(t.node, ComposeKind::Private);
  const MessageState& m = t.node.call.messages;
  EXPECT_EQ(m.composeTitle, "My Title");
  EXPECT_TRUE(m.textComposed);
  // The editor alone leaves this set, as the arrow key test shows; the offer has to clear it after
  // the editor returns.
  EXPECT_FALSE(t.node.call.statusBarFrozen);
  EXPECT_NE(t.Sent().find("This Will Be A Private Message To \x1b[37;1mBob Jones"),
            std::string::npos);
}

TEST_F(FullScreenEditorTest, DecliningTheOfferLeavesItToTheLineEditor) {
  // 'q' is no answer and is passed over; the 'n' behind it declines.
  Segments(Keys("qn"));
  OfferFullScreenEditor(t.node, ComposeKind::Public);
  EXPECT_FALSE(t.node.call.messages.textComposed);
  EXPECT_NE(t.Sent().find("[special 12]No\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tolvan::test

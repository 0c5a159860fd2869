/*
 * Feeds escape sequences to an AnsiInterpreter and checks the cells, colours and cursor of the
 * ScreenModel it draws on. Rows and columns count from 1 on a screen of 25 by 80. An unfinished
 * sequence is kept between Feed calls, so the tests also cut streams at arbitrary bytes. Failure
 * messages mostly print input + 1, which leaves the raw ESC out of the test output.
 */
#include "text/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tolvan::test {
namespace {

// A sequence and the cursor position expected after it, starting from row 10, column 10.
struct Moves {
  const char* input;
  int row, col;
};

TEST(AnsiInterpreter, CursorMovesFromTheMiddleAreClamped) {
  // A missing or zero parameter counts as 1, so ESC [0A goes up one row to 9 and ESC [;7H goes to
  // row 1. Moves past an edge stop there: 20 left from column 10 gives column 1. The position
  // query ESC [6n moves nothing.
  const Moves cases[] = {
      {"\x1b[5;10H", 5, 10},   {"\x1b[H", 1, 1},     {"\x1b[;7H", 1, 7},  {"\x1b[3f", 3, 1},
      {"\x1b[99;99H", 25, 80}, {"\x1b[0;0H", 1, 1},  {"\x1b[2A", 8, 10},  {"\x1b[A", 9, 10},
      {"\x1b[0A", 9, 10},      {"\x1b[B", 11, 10},   {"\x1b[3C", 10, 13}, {"\x1b[20D", 10, 1},
      {"\x1b[99B", 25, 10},    {"\x1b[99C", 10, 80}, {"\x1b[6n", 10, 10},
  };
  for (const auto& c : cases) {
    ScreenModel s;
    AnsiInterpreter ansi(s);
    s.MoveTo(10, 10);
    ansi.Feed(c.input);
    EXPECT_EQ(s.Row(), c.row) << c.input + 1;
    EXPECT_EQ(s.Column(), c.col) << c.input + 1;
    // A blank screen is 25 empty rows joined by 24 line feeds, so this shows that no byte of the
    // sequence was printed.
    EXPECT_EQ(s.Text(), std::string(24, '\n')) << c.input + 1;
  }
}

// Expected colours are PC numbers: 0 to 7 are the normal ones, and a bright foreground adds 8. The
// default is 7 on 0.
struct Colours {
  const char* input;
  int fg, bg;
};

TEST(AnsiInterpreter, GraphicRenditionGivesPcColours) {
  // Red is ANSI 1 but PC 4, and bold makes it 12 whether it comes before or after the colour.
  // Extended colours are skipped along with their arguments: in 48;2;1;2;3;32 the 1 must not turn
  // on bold, so the result is plain green 2, not 10.
  const Colours cases[] = {
      {"\x1b[31m", 4, 0},
      {"\x1b[1;31m", 12, 0},
      {"\x1b[31;1m", 12, 0},
      {"\x1b[1m\x1b[34m", 9, 0},
      {"\x1b[1;32m\x1b[0m", 7, 0},
      {"\x1b[33;44m\x1b[m", 7, 0},
      {"\x1b[33;44m", 6, 1},
      {"\x1b[1;37;41m", 15, 4},
      {"\x1b[36;1;45m", 11, 5},
      {"\x1b[5m", 7, 0},
      {"\x1b[1;35m\x1b[22m", 5, 0},
      {"\x1b[32m\x1b[39m", 7, 0},
      {"\x1b[44m\x1b[49m", 7, 0},
      {"\x1b[92m", 10, 0},
      {"\x1b[38;5;34m", 7, 0},
      {"\x1b[48;2;1;2;3;32m", 2, 0},
      // Reverse shows the background as foreground; bold stays on the shown foreground.
      {"\x1b[7m", 0, 7},
      {"\x1b[1;7m", 8, 7},
      {"\x1b[7;31m", 0, 4},
      {"\x1b[7m\x1b[44m", 1, 7},
      {"\x1b[7m\x1b[27m", 7, 0},
      {"\x1b[7m\x1b[0m", 7, 0},
  };
  for (const auto& c : cases) {
    ScreenModel s;
    AnsiInterpreter ansi(s);
    ansi.Feed(c.input);
    // The rendition shows up in cells written after it, so one character is needed to read it
    // back.
    ansi.Feed("X");
    EXPECT_EQ(s.At(1, 1).fg, c.fg) << c.input + 1;
    EXPECT_EQ(s.At(1, 1).bg, c.bg) << c.input + 1;
    EXPECT_EQ(s.RowText(1), "X") << c.input + 1;
  }
}

TEST(AnsiInterpreter, ColourNumbersAndColourSetOnTheScreen) {
  // ANSI and PC numbers differ by swapping the lowest and highest of three bits: 1 becomes 4, 3
  // becomes 6, and 2 and 5 stay as they are.
  const int pc[] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int ansi = 0; ansi < 8; ++ansi) EXPECT_EQ(AnsiToPcColour(ansi), pc[ansi]);

  // A bright colour set directly stays bright through a colour change, as on the caller's
  // terminal after ESC [36;1m.
  ScreenModel s;
  AnsiInterpreter ansi(s);
  // 11 is 3 plus the bright 8; green then gives 2 + 8 = 10.
  s.SetForeground(11);
  ansi.Feed("\x1b[32mX");
  EXPECT_EQ(s.At(1, 1).fg, 10);
}

struct Erase {
  const char* input;
  const char* row2;
  const char* row3;
  const char* row4;
};

TEST(AnsiInterpreter, EraseDisplayAndLine) {
  // The cursor is at row 3, column 5, and its own cell is erased in both directions: ESC [K leaves
  // four x, and ESC [1K blanks five cells and leaves three.
  const Erase cases[] = {
      {"\x1b[J", "xxxxxxxx", "xxxx", ""},
      {"\x1b[0J", "xxxxxxxx", "xxxx", ""},
      {"\x1b[1J", "", "     xxx", "xxxxxxxx"},
      {"\x1b[K", "xxxxxxxx", "xxxx", "xxxxxxxx"},
      {"\x1b[1K", "xxxxxxxx", "     xxx", "xxxxxxxx"},
      {"\x1b[2K", "xxxxxxxx", "", "xxxxxxxx"},
  };
  for (const auto& c : cases) {
    ScreenModel s;
    AnsiInterpreter ansi(s);
    for (int r = 1; r <= 4; ++r) {
      s.MoveTo(r, 1);
      s.Write("xxxxxxxx");
    }
    s.MoveTo(3, 5);
    ansi.Feed(c.input);
    EXPECT_EQ(s.RowText(2), c.row2) << c.input + 1;
    EXPECT_EQ(s.RowText(3), c.row3) << c.input + 1;
    EXPECT_EQ(s.RowText(4), c.row4) << c.input + 1;
    EXPECT_EQ(s.Row(), 3) << c.input + 1;
    EXPECT_EQ(s.Column(), 5) << c.input + 1;
  }
}

TEST(AnsiInterpreter, FullEraseAndFormFeedClearAndHome) {
  for (const char* clear : {"\x1b[2J", "\x0c"}) {
    ScreenModel s;
    AnsiInterpreter ansi(s);
    ansi.Feed("some text\r\nmore");
    // A blue background set before the clear shows that the blanked cells take the current colour.
    ansi.Feed("\x1b[44m");
    ansi.Feed(clear);
    EXPECT_EQ(s.Text(), std::string(24, '\n'));
    EXPECT_EQ(s.Row(), 1);
    EXPECT_EQ(s.Column(), 1);
    EXPECT_EQ(s.At(20, 40).bg, 1);
  }
}

TEST(AnsiInterpreter, SaveAndRestoreThePosition) {
  // The literals are split after \x1b because a hex escape takes in every hex digit that follows,
  // and 7 and 8 are such digits.
  const std::pair<const char*, const char*> forms[] = {{"\x1b[s", "\x1b[u"},
                                                       {"\x1b"
                                                        "7",
                                                        "\x1b"
                                                        "8"}};
  for (const auto& [save, restore] : forms) {
    ScreenModel s;
    AnsiInterpreter ansi(s);
    ansi.Feed(std::string("\x1b[4;6H") + save + "\x1b[20;1Hfar" + restore + "Z");
    EXPECT_EQ(s.At(4, 6).ch, 'Z') << save + 1;
    EXPECT_EQ(s.RowText(20), "far");
  }
}

// Every way of cutting a stream in two gives the same screen as the whole stream.
TEST(AnsiInterpreter, SequencesSplitAcrossFeeds) {
  // Mixes moves, colours, both kinds of save and restore, a character set choice and a form feed.
  // The form feed clears and homes, so the finished screen holds just the J.
  const std::string stream =
      "A\x1b[2;5HB\x1b[1;33;44mC\x1b[sD\x1b[10;10HE\x1b[uF\x1b"
      "7\x1b[3BG\x1b"
      "8H"
      "\x1b[0m\x1b(BI\x0cJ\x1b[K";
  ScreenModel whole;
  AnsiInterpreter(whole).Feed(stream);
  // The cut runs from 1 to size - 1, so both parts hold something and each sequence is split at
  // every inner byte.
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    ScreenModel s;
    AnsiInterpreter ansi(s);
    ansi.Feed(stream.substr(0, cut));
    ansi.Feed(stream.substr(cut));
    ASSERT_EQ(s.Text(), whole.Text()) << "cut at " << cut;
    ASSERT_EQ(s.Row(), whole.Row());
    ASSERT_EQ(s.Column(), whole.Column());
    ASSERT_EQ(s.Foreground(), whole.Foreground());
  }
  // Byte by byte, on a longer sample.
  ScreenModel s;
  AnsiInterpreter ansi(s);
  for (char c : stream) ansi.Feed(std::string_view(&c, 1));
  EXPECT_EQ(s.Text(), whole.Text());
  EXPECT_EQ(whole.RowText(1), "J");
}

TEST(AnsiInterpreter, UnknownAndBrokenSequencesPrintNothingOfThemselves) {
  struct Case {
    const char* input;
    const char* row1;
  };
  // A second ESC starts a new sequence, and DEL inside one is ignored. A carriage return abandons
  // the sequence but still acts: b is printed over the a in column 1.
  const Case cases[] = {
      {"a\x1b[?7hb", "ab"},
      {"a\x1b[=3hb", "ab"},
      {"a\x1b[1;2;3zb", "ab"},
      {"a\x1b"
       "Mb",
       "ab"},
      {"a\x1b(Bb", "ab"},
      {"a\x1b[1:2mb", "ab"},
      {"a\x1b\x1b[1Cb", "a b"},
      {"a\x1b[2\rb", "b"},
      {"a\x1b[\x7f"
       "Cb",
       "a b"},
  };
  for (const auto& c : cases) {
    ScreenModel s;
    AnsiInterpreter ansi(s);
    ansi.Feed(c.input);
    EXPECT_EQ(s.RowText(1), c.row1) << c.input;
  }
}

TEST(AnsiInterpreter, RunawayParametersAreBounded) {
  ScreenModel s;
  AnsiInterpreter ansi(s);
  ansi.Feed("\x1b[" + std::string(100000, '1') + "mX");
  ansi.Feed("\x1b[" + std::string(100000, ';') + "31mY");
  // The number is too large even for 64 bits, yet the cursor must stop at column 80 like any other
  // move past the edge.
  ansi.Feed("\x1b[99999999999999999999CZ");
  EXPECT_EQ(s.RowText(1).substr(0, 2), "XY");
  EXPECT_EQ(s.At(1, 1).fg, 7);
  EXPECT_EQ(s.At(1, 80).ch, 'Z');
}

TEST(AnsiInterpreter, CursorVisibilityAndReset) {
  ScreenModel s;
  AnsiInterpreter ansi(s);
  ansi.Feed("\x1b[?25l");
  EXPECT_FALSE(s.CursorVisible());
  ansi.Feed("\x1b[?25h\x1b[");
  EXPECT_TRUE(s.CursorVisible());
  // Reset drops the ESC [ left open by the last feed. Without it, 5C would move the cursor instead
  // of being printed.
  ansi.Reset();
  ansi.Feed("5CX");
  EXPECT_EQ(s.RowText(1), "5CX");
}

TEST(AnsiInterpreter, TvxCodesWhenTvxIsOn) {
  ScreenModel screen;
  AnsiInterpreter ansi(screen);
  ansi.Feed("\x01" "14A");  // TVX off: the codes are glyphs
  EXPECT_EQ(screen.RowText(1), "\x01" "14A");
  screen.Clear();
  ansi.SetTvx(true);
  // Ctrl-A with two digits sets the colour, here 12. Ctrl-B with four digits moves to a row and
  // column, so 0305 puts "at" at row 3, column 5. The last move, 0107, goes to column 7, ahead of
  // "gone", and the erase starts there.
  ansi.Feed("\x01" "1");  // split across feeds
  ansi.Feed("2red\x02" "0305at\x02" "0");
  ansi.Feed("1" "01start  gone\x02" "0107\x02\x02");
  EXPECT_EQ(screen.At(1, 1).fg, 12);
  EXPECT_EQ(screen.RowText(1), "start");  // Ctrl-B Ctrl-B erased the rest of the row
  EXPECT_EQ(screen.RowText(3), "    at");
  EXPECT_EQ(screen.RowText(2), "");
  // The cursor is still at column 7, so x appears after one blank.
  ansi.Feed("\x01" "x");  // a broken code leaves the byte as text
  EXPECT_EQ(screen.RowText(1), "start x");
}

}  // namespace

}  // namespace tolvan::test

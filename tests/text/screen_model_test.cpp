/*
 * Checks the 25 by 80 grid on its own, without escape sequences: writing, wrapping, scrolling,
 * clearing and clamping. Much of it turns on the state after column 80 is filled, when the cursor
 * stays there and the wrap waits for the next character. RowText and Text drop trailing blanks, so
 * erased cells at the end of a row vanish from the expected strings.
 */
#include "text/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvan::test {
namespace {

TEST(ScreenModel, WrapIsDeferredUntilTheNextCharacter) {
  ScreenModel s;
  s.Write(std::string(80, 'a'));
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Column(), 80);
  s.Write("b");
  EXPECT_EQ(s.RowText(2), "b");
  EXPECT_EQ(s.Column(), 2);

  // A full line ended by CR LF takes one row, not two.
  ScreenModel t;
  t.Write(std::string(80, 'x') + "\r\nnext");
  EXPECT_EQ(t.RowText(1), std::string(80, 'x'));
  EXPECT_EQ(t.RowText(2), "next");
}

TEST(ScreenModel, BackspaceStopsAtColumnOneAndErasesTheLastColumn) {
  ScreenModel s;
  // Backspace moves without erasing, so b survives.
  s.Write("ab\b\b\b\bZ");
  EXPECT_EQ(s.RowText(1), "Zb");

  // Backspace, blank, backspace after a full line erases column 80 itself.
  ScreenModel full;
  full.Write(std::string(79, 'a') + "Q");
  // With a wrap pending, the first backspace just cancels it and stays on column 80, so the blank
  // replaces the Q. The second round finds no wrap pending and moves to column 79.
  full.Write("\b \b");
  EXPECT_EQ(full.RowText(1), std::string(79, 'a'));
  EXPECT_EQ(full.Row(), 1);
  EXPECT_EQ(full.Column(), 80);
  full.Write("\b \b");
  EXPECT_EQ(full.RowText(1), std::string(78, 'a'));
  EXPECT_EQ(full.Column(), 79);
}

TEST(ScreenModel, ControlBytesOtherThanCrLfBsBelAreGlyphs) {
  ScreenModel s;
  s.Write("a\a\x01\x0c\x1b\xc4\xdb\r");
  EXPECT_EQ(s.RowText(1), "a\x01\x0c\x1b\xc4\xdb");
  EXPECT_EQ(s.Column(), 1);
  s.Put('\n');
  EXPECT_EQ(s.Row(), 2);
}

TEST(ScreenModel, ScrollingKeepsRowsBelowTheRegion) {
  ScreenModel s;
  s.MoveTo(25, 1);
  s.Write("status");
  s.SetScrollBottom(24);
  s.MoveTo(1, 1);
  for (int i = 1; i <= 30; ++i) {
    s.Write("line " + std::to_string(i));
    if (i < 30) s.NewLine();
  }
  EXPECT_EQ(s.RowText(1), "line 7");
  EXPECT_EQ(s.RowText(24), "line 30");
  EXPECT_EQ(s.RowText(25), "status");
  EXPECT_EQ(s.Row(), 24);

  // Below the region a line feed stops at the last row and scrolls nothing.
  s.MoveTo(25, 1);
  s.Write("\n");
  EXPECT_EQ(s.Row(), 25);
  EXPECT_EQ(s.RowText(1), "line 7");
}

TEST(ScreenModel, WrapOnTheLastRowScrollsTheWholeScreen) {
  ScreenModel s;
  s.Write("top");
  s.MoveTo(25, 80);
  // The x fills the last cell, and the y then wraps and scrolls, so the x ends up on row 24.
  s.Write("xy");
  EXPECT_EQ(s.RowText(1), "");
  EXPECT_EQ(s.RowText(24), std::string(79, ' ') + "x");
  EXPECT_EQ(s.RowText(25), "y");
}

TEST(ScreenModel, ClearUsesTheCurrentColoursAndHomes) {
  ScreenModel s;
  s.Write("junk");
  s.SetForeground(14);
  s.SetBackground(1);
  // Writing may already have set the flag; lowering it shows that Clear raises it itself.
  s.dirty = false;
  s.Clear();
  EXPECT_TRUE(s.dirty);
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Column(), 1);
  EXPECT_EQ(s.At(1, 1).ch, ' ');
  EXPECT_EQ(s.At(25, 80).bg, 1);
  s.Write("A");
  EXPECT_EQ(s.At(1, 1).fg, 14);
}

TEST(ScreenModel, MoveToClampsAndTextTrimsEveryRow) {
  ScreenModel s;
  s.MoveTo(0, 99);
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Column(), 80);
  s.MoveTo(99, -3);
  EXPECT_EQ(s.Row(), 25);
  EXPECT_EQ(s.Column(), 1);
  s.MoveTo(2, 3);
  s.Write("hi   ");
  EXPECT_EQ(s.Text(), "\n  hi" + std::string(23, '\n'));
}

}  // namespace
}  // namespace tolvan::test

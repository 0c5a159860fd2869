// A small ANSI screen file rendered by the console model, row by row and cell by cell.
#include <gtest/gtest.h>

#include "harness/test_node.h"
#include "os/files.h"
#include "text/ansi_interpreter.h"
#include "text/screen_model.h"

namespace tolvan::test {
namespace {

TEST(AnsiFixture, MenuFileRendersToItsExpectedRows) {
  ScreenModel screen;
  AnsiInterpreter ansi(screen);
  ansi.Feed(ReadFile(TOLVAN_SOURCE_DIR "/tests/text/fixtures/menu.ans"));
  const char* expected[] = {
      "\xda\xc4\xc4\xc4\xc4\xc4\xc4\xbf",
      "\xb3 Menu \xb3",
      "\xc0\xc4\xc4\xc4\xc4\xc4\xc4\xd9",
      "",
      "         [Q] uit",
      "         next row",
      "  blue",
  };
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(screen.RowText(row), expected[row - 1]) << row;
  EXPECT_EQ(screen.At(1, 1).fg, 11);  // bright cyan frame
  EXPECT_EQ(screen.At(2, 3).fg, 14);  // bold stays on: yellow is bright
  EXPECT_EQ(screen.At(5, 10).fg, 12);  // bright red key
  EXPECT_EQ(screen.At(5, 14).fg, 7);   // reset to light grey
  EXPECT_EQ(screen.At(6, 10).fg, 2);   // green, restored position one row down
  EXPECT_EQ(screen.At(7, 3).bg, 1);    // blue background
  EXPECT_EQ(screen.At(7, 40).bg, 1);   // erase to end of line in the current background
  EXPECT_EQ(screen.At(8, 1).bg, 0);
}

}  // namespace
}  // namespace tolvan::test

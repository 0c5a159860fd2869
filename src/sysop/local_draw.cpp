/*
 * Positions the cursor and sets both colours before writing; the colours stay set afterwards.
 */
#include "sysop/local_draw.h"

namespace tolvan {

void DrawAt(ScreenModel& screen, int row, int col, std::string_view text, int fg, int bg) {
  screen.MoveTo(row, col);
  screen.SetForeground(fg);
  screen.SetBackground(bg);
  screen.Write(text);
}

}  // namespace tolvan

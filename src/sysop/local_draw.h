#pragma once
// Drawing on the local screen alone, for the sysop's tools: nothing of it reaches the caller.
#include <string_view>

#include "text/screen_model.h"

namespace tolvan {

// Writes CP437 text at a row and column in PC colours; the cursor is left after it.
void DrawAt(ScreenModel& screen, int row, int col, std::string_view text, int fg, int bg = 0);

}  // namespace tolvan

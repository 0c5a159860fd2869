#pragma once
// What the full-screen editor draws: the frame and status lines below the page, the cells of
// the page, the ESC menu with save and abort, and the help box.
#include <string>
#include <vector>

#include "editors/full_screen_page.h"
#include "node/node.h"

namespace tolvan {

void DrawEditorFrame(Node& node);   // row 23
void DrawEditorStatus(Node& node);  // row 24, with composeTo
// Draws the cells of row `row` from `first` to `last` column (empty ones as spaces).
void DrawCells(Node& node, const EditorPage& page, int row, int first, int last);
// Draws the changed cells in order, then puts the cursor on (row, column).
void DrawPaints(Node& node, const std::vector<Paint>& paints, int row, int column);

enum class MenuChoice { Save, Abort, Continue };

// The menu on row 23. Save appends the page to composeText and sets indexBumpPending; Abort
// sets composeAborted; Continue (also after the help box) goes back to the page. A
// `typedAhead` key answers the menu's first question.
MenuChoice RunEditorMenu(Node& node, const EditorPage& page, const std::string& typedAhead = "");

}  // namespace tolvan

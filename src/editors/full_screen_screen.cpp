/*
 * Draws the editor's fixed lines and the page's cells, reading the page without changing it. Just
 * DrawPaints leaves the cursor where its caller asks; after the others the editor has to place it
 * again.
 */
#include "editors/full_screen_screen.h"

#include "io/output.h"

namespace tolvan {

namespace {

// Restores the earlier noLineEnd, so drawing does not disturb a caller that has it set.
void Plain(Node& node, std::string_view text) {
  bool noLineEnd = node.call.noLineEnd;
  node.call.noLineEnd = true;
  PrintPlain(node, text);
  node.call.noLineEnd = noLineEnd;
}

void Coded(Node& node, std::string_view text) {
  bool noLineEnd = node.call.noLineEnd;
  node.call.noLineEnd = true;
  PrintCoded(node, text);
  node.call.noLineEnd = noLineEnd;
}

}  // namespace

void DrawEditorFrame(Node& node) {
  MoveCursor(node, 23, 1);
  // The tees at columns 24 and 48 and the corner at 79 stand above the bars of the status line.
  Coded(node, "|3\xda" + std::string(22, '\xc4') + "\xc2" + std::string(23, '\xc4') + "\xc2" +
                  std::string(30, '\xc4') + "\xbf|6");
}

void DrawEditorStatus(Node& node) {
  MoveCursor(node, 24, 1);
  Coded(node,
        "|3\xb3 |1Tolvan v1.3 FSEditor |3\xb3 |5Press |2[|6ESC|2] |5For Menu! |3\xb3 |1Msg To "
        "|2[|6" +
            node.call.messages.composeTo + "|2]");
  MoveCursor(node, 24, 79);
  Coded(node, "|3\xb3");
  SetColour(node, "37");
}

void DrawCells(Node& node, const EditorPage& page, int row, int first, int last) {
  std::string cells;
  for (int c = first; c <= last; ++c) cells += page.Shown(row, c);
  MoveCursor(node, row, first);
  Plain(node, cells);
}

void DrawPaints(Node& node, const std::vector<Paint>& paints, int row, int column) {
  int atRow = -1, atColumn = -1;  // where the screen cursor is known to stand
  for (const Paint& p : paints) {
    // Typing at column 5 paints that cell and leaves both cursors at 6, so no second move is sent.
    // Backspace from column 5 paints column 4, which leaves the screen at 5, and the last line
    // moves it back to 4.
    if (p.row != atRow || p.column != atColumn) MoveCursor(node, p.row, p.column);
    Plain(node, std::string(1, p.ch));
    atRow = p.row;
    atColumn = p.column + 1;
  }
  if (row != atRow || column != atColumn) MoveCursor(node, row, column);
}

}  // namespace tolvan

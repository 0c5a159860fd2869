#pragma once
// The local screen: 80 x 25 cells of CP437 characters with PC colours and a cursor. It is the
// one source of truth for every cursor-column question the node asks.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvan {

struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7;  // PC colour 0-15
  uint8_t bg = 0;  // PC colour 0-7
};

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  ScreenModel();

  // Writes CP437 bytes at the cursor in the current colours. CR returns to column 1, LF moves
  // down (scrolling rows 1..scrollBottom), BS moves left (never past column 1), BEL is
  // ignored, form feed (12) is written as a glyph (callers clear explicitly).
  // After column 80 the cursor stays there until the next character, which goes to column 1
  // of the next line first (the wrap is deferred, as on a VT100); CR, LF, BS and MoveTo drop a
  // pending wrap, and BS then keeps the cursor in column 80.
  void Write(std::string_view bytes);
  void Put(uint8_t ch);  // one byte, as Write
  void NewLine();        // CR + LF

  void Clear();  // blanks every row in the current colours, cursor to 1,1
  void ClearRow(int row);
  void EraseToEndOfLine();
  void EraseDisplay(int mode);    // ANSI J: 0 to end, 1 to start, 2 all; the cursor stays
  void EraseInLine(int mode);     // ANSI K: 0 to end, 1 to start, 2 all; the cursor stays
  void MoveTo(int row, int col);  // 1-based, clamped to the screen
  int Row() const { return row_; }
  int Column() const { return col_; }

  void SetForeground(int pc) { fg_ = static_cast<uint8_t>(pc & 15); }
  void SetBackground(int pc) { bg_ = static_cast<uint8_t>(pc & 7); }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  // Rows 1..bottom scroll when the cursor moves past `bottom`; rows below stay put.
  void SetScrollBottom(int bottom) { scrollBottom_ = bottom; }
  int ScrollBottom() const { return scrollBottom_; }

  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool on) {
    cursorVisible_ = on;
    dirty = true;
  }

  const Cell& At(int row, int col) const { return RowCells(row)[col - 1]; }
  // The CP437 bytes of a row, trailing blanks removed.
  std::string RowText(int row) const;
  // Every row joined by '\n', trailing blanks removed (for tests and diagnostics).
  std::string Text() const;

  // Set by every change; a renderer clears it after drawing.
  bool dirty = true;

 private:
  void Glyph(uint8_t ch);
  void LineFeed();
  void Scroll();
  void Blank(int row, int fromCol, int toCol);
  using Cells = std::array<Cell, kCols>;
  Cells& RowCells(int row) { return cells_[order_[row - 1]]; }
  const Cells& RowCells(int row) const { return cells_[order_[row - 1]]; }
  std::array<Cells, kRows> cells_{};
  // Where each screen row is kept in cells_: a scroll turns this round instead of moving
  // every cell of the rows up.
  std::array<uint8_t, kRows> order_{};
  int row_ = 1;
  int col_ = 1;
  uint8_t fg_ = 7;
  uint8_t bg_ = 0;
  int scrollBottom_ = kRows;
  bool cursorVisible_ = true;
  bool pendingWrap_ = false;
};

}  // namespace tolvan

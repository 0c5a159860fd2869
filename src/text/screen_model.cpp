/*
 * Applies bytes and erase requests to a grid of cells with a cursor. Put acts on CR, LF, BS and
 * BEL itself and hands other bytes to Glyph; a line feed, or a glyph after a full line, goes
 * through LineFeed, which may call Scroll. Cells are reached through order_, so a screen row and
 * its storage row can differ after a scroll. Erasing ends in Blank, which leaves the cursor and a
 * pending wrap alone.
 */
#include "text/screen_model.h"

#include <algorithm>

namespace tolvan {

ScreenModel::ScreenModel() {
  // Scroll only permutes these numbers, so no two screen rows ever share storage.
  for (int r = 0; r < kRows; ++r) order_[r] = static_cast<uint8_t>(r);
}

void ScreenModel::Write(std::string_view bytes) {
  for (char c : bytes) Put(static_cast<uint8_t>(c));
}

void ScreenModel::Put(uint8_t ch) {
  switch (ch) {
    case '\r':
      col_ = 1;
      pendingWrap_ = false;
      break;
    case '\n':
      LineFeed();
      break;
    case 8:
      // With a wrap pending the cursor sits just past column 80; one step back is column 80.
      if (pendingWrap_) {
        pendingWrap_ = false;
      } else if (col_ > 1) {
        --col_;
      }
      break;
    case 7:
      // Returns instead of breaking: BEL changes nothing that needs a redraw.
      return;
    default:
      Glyph(ch);
  }
  dirty = true;
}

void ScreenModel::NewLine() {
  col_ = 1;
  LineFeed();
  dirty = true;
}

void ScreenModel::Glyph(uint8_t ch) {
  if (pendingWrap_) {
    col_ = 1;
    LineFeed();
  }
  RowCells(row_)[col_ - 1] = Cell{ch, fg_, bg_};
  if (col_ < kCols) {
    ++col_;
  } else {
    // col_ stays at 80, so RowCells is never indexed past its last cell.
    pendingWrap_ = true;
  }
}

// Only a cursor on the bottom row of the scroll region scrolls; below the region the cursor
// moves down to the last row and stops there.
void ScreenModel::LineFeed() {
  pendingWrap_ = false;
  int bottom = std::clamp(scrollBottom_, 1, kRows);
  if (row_ == bottom) {
    Scroll();
  } else if (row_ < kRows) {
    ++row_;
  }
}

void ScreenModel::Scroll() {
  // SetScrollBottom stores whatever it is given; the clamp keeps the rotation inside order_.
  int bottom = std::clamp(scrollBottom_, 1, kRows);
  // With bottom 3, the order 0, 1, 2 becomes 1, 2, 0: the old top row's storage is now row 3,
  // still holding its old text until Blank clears it.
  std::rotate(order_.begin(), order_.begin() + 1, order_.begin() + bottom);
  Blank(bottom, 1, kCols);
}

void ScreenModel::Blank(int row, int fromCol, int toCol) {
  if (row < 1 || row > kRows) return;
  fromCol = std::max(fromCol, 1);
  toCol = std::min(toCol, kCols);
  Cells& cells = RowCells(row);
  for (int c = fromCol; c <= toCol; ++c) cells[c - 1] = Cell{' ', fg_, bg_};
  dirty = true;
}

void ScreenModel::Clear() {
  for (int r = 1; r <= kRows; ++r) Blank(r, 1, kCols);
  MoveTo(1, 1);
}

void ScreenModel::ClearRow(int row) {
  Blank(row, 1, kCols);
}

void ScreenModel::EraseToEndOfLine() {
  Blank(row_, col_, kCols);
}

void ScreenModel::EraseInLine(int mode) {
  if (mode == 0) Blank(row_, col_, kCols);
  if (mode == 1) Blank(row_, 1, col_);
  if (mode == 2) Blank(row_, 1, kCols);
}

void ScreenModel::EraseDisplay(int mode) {
  if (mode == 0) {
    Blank(row_, col_, kCols);
    for (int r = row_ + 1; r <= kRows; ++r) Blank(r, 1, kCols);
  } else if (mode == 1) {
    for (int r = 1; r < row_; ++r) Blank(r, 1, kCols);
    Blank(row_, 1, col_);
  } else if (mode == 2) {
    for (int r = 1; r <= kRows; ++r) Blank(r, 1, kCols);
  }
}

void ScreenModel::MoveTo(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  pendingWrap_ = false;
  dirty = true;
}

std::string ScreenModel::RowText(int row) const {
  if (row < 1 || row > kRows) return "";
  std::string text;
  for (const Cell& cell : RowCells(row)) text += static_cast<char>(cell.ch);
  // In an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenModel::Text() const {
  std::string text;
  for (int r = 1; r <= kRows; ++r) {
    if (r > 1) text += '\n';
    text += RowText(r);
  }
  return text;
}

}  // namespace tolvan

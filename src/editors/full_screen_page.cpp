#include "editors/full_screen_page.h"

#include <algorithm>

namespace tolvan {

namespace {

constexpr int kRows = EditorPage::kRows;
constexpr int kColumns = EditorPage::kColumns;

void Store(EditorPage& page, PageOutcome& out, int r, int c, char ch) {
  page.At(r, c) = ch;
  out.paints.push_back({r, c, ch});
}

void NextRow(EditorPage& page) {
  ++page.row;
  page.column = 1;
}

// The cursor has reached the last column: the word being typed moves to the next row when a
// space before it lies close enough, else the cursor alone goes there. On the last row there
// is nowhere to go and the cursor stays in the last column.
void Wrap(EditorPage& page, PageOutcome& out) {
  if (page.row == kRows) return;
  const int r = page.row;
  int space = 0;
  for (int c = kColumns, taken = 1; taken <= EditorPage::kWrapLookBack; --c, ++taken) {
    if (page.At(r, c) == ' ') {
      space = c;
      break;
    }
  }
  if (space == 0) {
    NextRow(page);
    return;
  }
  // Cells never written at the end are no part of the word (the cursor can pass them with
  // Right before it types in the last column).
  int wordEnd = kColumns - 1;
  while (wordEnd > space && page.At(r, wordEnd) == 0) --wordEnd;
  std::string word;
  for (int c = space + 1; c <= wordEnd; ++c) word += page.Shown(r, c);
  for (int c = kColumns - 1; c > space; --c) Store(page, out, r, c, ' ');
  NextRow(page);
  for (char ch : word) Store(page, out, page.row, page.column++, ch);
  Store(page, out, page.row, page.column, ' ');
  page.lastRow = std::max(page.lastRow, page.row);
}

void Type(EditorPage& page, PageOutcome& out, char ch) {
  if (page.column == kColumns) {
    // Only the Right key reaches the last column; the cell there takes no character.
    if (page.row == kRows) {
      out.refused = true;
      return;
    }
    Wrap(page, out);
  }
  Store(page, out, page.row, page.column, ch);
  page.lastRow = std::max(page.lastRow, page.row);
  if (++page.column == kColumns) Wrap(page, out);
}

void Backspace(EditorPage& page, PageOutcome& out) {
  if (page.column == 1) {
    if (page.row > 1) --page.row;
    page.column = kColumns;
  }
  --page.column;
  Store(page, out, page.row, page.column, ' ');
}

}  // namespace

PageOutcome ApplyPageKey(EditorPage& page, PageKey key, char ch) {
  PageOutcome out;
  switch (key) {
    case PageKey::Up:
      if (page.row > 1) --page.row;
      break;
    case PageKey::Down:
      if (page.row < kRows) ++page.row;
      break;
    case PageKey::Left:
      if (page.column > 1) --page.column;
      break;
    case PageKey::Right:
      if (page.column < kColumns) {
        out.paints.push_back({page.row, page.column, page.Shown(page.row, page.column)});
        ++page.column;
      }
      break;
    case PageKey::Backspace:
      Backspace(page, out);
      break;
    case PageKey::Enter:
      if (page.row == kRows) {
        out.refused = true;
      } else {
        NextRow(page);
      }
      break;
    case PageKey::Character:
      Type(page, out, ch);
      break;
  }
  return out;
}

std::string PageText(const EditorPage& page) {
  std::string text;
  for (int r = 1; r <= page.lastRow; ++r) {
    int last = 0;
    for (int c = 1; c <= kColumns; ++c)
      if (page.At(r, c) != 0) last = c;
    for (int c = 1; c <= last; ++c) {
      char ch = page.At(r, c);
      text += ch != 0 ? ch : (c == 1 ? ' ' : '\0');
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace tolvan

#pragma once
// The full-screen editor's page as a pure state machine: a 22 x 78 grid of cells, a cursor,
// and what each key does to them. The editor draws the cells a key reports as changed; the
// tests feed keys and read the text back.
#include <array>
#include <string>
#include <vector>

namespace tolvan {

enum class PageKey { Up, Down, Left, Right, Backspace, Enter, Character };

// One screen cell to draw again, 1-based.
struct Paint {
  int row;
  int column;
  char ch;
};

struct PageOutcome {
  std::vector<Paint> paints;  // in drawing order
  bool refused = false;       // the page is full there: nothing changed (the caller hears a bell)
};

struct EditorPage {
  static constexpr int kRows = 22;
  static constexpr int kColumns = 78;
  // The most cells the wrap looks back along a row for a space before it gives up.
  static constexpr int kWrapLookBack = 25;

  std::array<std::array<char, kColumns>, kRows> cells{};  // 0: never written
  int row = 1;
  int column = 1;
  int lastRow = 2;  // rows 1 to lastRow are saved

  char& At(int r, int c) { return cells[r - 1][c - 1]; }
  char At(int r, int c) const { return cells[r - 1][c - 1]; }
  // What the screen shows for a cell: a space for an empty one.
  char Shown(int r, int c) const { return At(r, c) == 0 ? ' ' : At(r, c); }
};

// Applies one key; `ch` is the character typed for PageKey::Character.
PageOutcome ApplyPageKey(EditorPage& page, PageKey key, char ch = 0);

// The saved text: rows 1 to lastRow, each the cells up to its last written one (an empty cell
// in column 1 as a space, other empty cells as NUL bytes) and CR LF.
std::string PageText(const EditorPage& page);

}  // namespace tolvan

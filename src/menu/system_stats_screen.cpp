#include <array>
#include <string>
#include <vector>

#include "community/todays_callers.h"
#include "io/input.h"
#include "io/output.h"
#include "menu/main_menu.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kBannerColumn = 17;
constexpr int kTableRow = 11;
// A row is border, blank, bracket, 21 label columns, bracket, blank, border and two blanks, 29
// columns in all, so values start at 30 and their 49 columns end at 78, just before the right
// border at 79.
constexpr int kValueColumn = 30;
constexpr int kValueWidth = 49;
constexpr int kPromptRow = 13;
constexpr int kPromptColumn = 50;
constexpr size_t kLabelWidth = 21;

// The banner's letters on a 5 x 5 grid; two grid rows make one text row of half blocks.
// Only the letters of SYSTEM STATS are drawn.
struct Glyph {
  char letter;
  std::array<const char*, 5> rows;
};
constexpr std::array<Glyph, 6> kGlyphs{{
    {'S', {"#####", "#....", "#####", "....#", "#####"}},
    {'Y', {"#...#", "#...#", "#####", "..#..", "..#.."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#.."}},
    {'E', {"#####", "#....", "####.", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'A', {"#####", "#...#", "#####", "#...#", "#...#"}},
}};

// A letter without a drawing comes out as S, the first glyph.
const Glyph& GlyphFor(char letter) {
  for (const Glyph& g : kGlyphs)
    if (g.letter == letter) return g;
  return kGlyphs[0];
}

char HalfBlock(bool top, bool bottom) {
  if (top && bottom) return '\xdb';
  if (top) return '\xdf';
  if (bottom) return '\xdc';
  return ' ';
}

// Three text rows of block letters, one blank column between letters.
std::array<std::string, 3> BlockWord(const std::string& word) {
  std::array<std::string, 3> out;
  for (int textRow = 0; textRow < 3; ++textRow) {
    for (size_t i = 0; i < word.size(); ++i) {
      const Glyph& g = GlyphFor(word[i]);
      int top = textRow * 2;
      int bottom = top + 1;
      for (int col = 0; col < 5; ++col) {
        bool upper = g.rows[top][col] == '#';
        // Five grid rows fill two and a half text rows: for text row 2, top is 4 and bottom is 5,
        // past the array, so the check leaves the lower half empty.
        bool lower = bottom < 5 && g.rows[bottom][col] == '#';
        out[textRow] += HalfBlock(upper, lower);
      }
      if (i + 1 < word.size()) out[textRow] += ' ';
    }
  }
  return out;
}

// The text must not be longer than width, because the subtraction is unsigned. An odd blank goes
// to the right.
std::string Centred(const std::string& text, size_t width) {
  size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(width - text.size() - left, ' ');
}

void PrintRowAt(Node& node, int row, int column, const std::string& text) {
  MoveCursor(node, row, column);
  PrintCoded(node, text);
}

void DrawBanner(Node& node) {
  SetColour(node, "34");
  const auto system = BlockWord("SYSTEM");
  const auto stats = BlockWord("STATS");
  // SYSTEM is six letters of 5 columns and five gaps, 35 wide, so inner is 39; STATS is 29 wide
  // and gets 5 blanks on either side.
  const size_t inner = system[0].size() + 4;
  int row = 1;
  PrintRowAt(node, row++, kBannerColumn, "\xda" + std::string(inner, '\xc4') + "\xbf");
  for (const auto* word : {&system, &stats})
    for (const std::string& line : *word)
      PrintRowAt(node, row++, kBannerColumn, "\xb3|1" + Centred(line, inner) + "|7\xb3\xdb");
  PrintRowAt(node, row++, kBannerColumn, "\xc0" + std::string(inner, '\xc4') + "\xd9\xdb");
  // These half blocks start one column in and, with the full block after the right border, make a
  // shadow.
  PrintRowAt(node, row, kBannerColumn, " " + std::string(inner + 2, '\xdf'));
}

struct StatsLine {
  const char* label;
  std::string value;
};

std::vector<StatsLine> StatsLines(Node& node, int callsToday) {
  const auto& s = node.stats;
  const Identity& id = node.identity();
  return {
      {"Total Number Of Users", s.totalUsers},
      {"Total Number Of Msgs", s.totalMessages},
      {"Total Number Of Calls", s.totalCallers},
      {"Total Calls Today", NumberText(callsToday)},
      {"Last User Online", s.lastCaller},
      {"Todays Date/Time", node.clock.DateText() + "/" + node.clock.TimeText()},
      {"Active BBS Phone #", id.bbsPhone},
      {"System Operator", id.sysopName},
      {"Tolvan! Version", id.versionText},
  };
}

// Longer text is returned uncut and would push the right border out of its column.
std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// One table row; `value` null leaves the right column empty for filling in later.
void DrawTableRow(Node& node, int row, const StatsLine& line, const std::string* value) {
  MoveCursor(node, row, 1);
  node.call.noLineEnd = true;
  PrintCoded(node, "|3\xb3 |2[|6" + Padded(line.label, kLabelWidth) + "|2] |3\xb3  ");
  if (value) {
    SetColour(node, "36");
    PrintPlain(node, Padded(*value, kValueWidth));
  } else {
    PrintPlain(node, std::string(kValueWidth, ' '));
  }
  node.call.noLineEnd = false;
  PrintCoded(node, "|3\xb3");
}

void DrawTable(Node& node, const std::vector<StatsLine>& lines, bool withValues) {
  const std::string left = std::string(25, '\xc4');
  const std::string right = std::string(51, '\xc4');
  PrintRowAt(node, kTableRow, 1, "|3\xda" + left + "\xc2" + right + "\xbf");
  int row = kTableRow + 1;
  for (const StatsLine& line : lines)
    DrawTableRow(node, row++, line, withValues ? &line.value : nullptr);
  PrintRowAt(node, row, 1, "|3\xc0" + left + "\xc1" + right + "\xd9");
}

void PrintAt(Node& node, int row, int column, const std::string& text, bool coded) {
  node.call.noLineEnd = true;
  MoveCursor(node, row, column);
  if (coded)
    PrintCoded(node, text);
  else
    PrintPlain(node, text);
  node.call.noLineEnd = false;
}

// The ANSI screen: the empty table first, the values placed into it once counted.
void AnsiStats(Node& node) {
  // The count passed here is not shown, since this pass draws the labels alone.
  std::vector<StatsLine> lines = StatsLines(node, 0);
  DrawTable(node, lines, false);
  PrintAt(node, kPromptRow, kPromptColumn, "|5Calculating...", true);
  lines = StatsLines(node, CountTodaysCallers(node));
  // The 14 blanks cover "Calculating...", which sits in the value cell of row 13; they go out
  // before the values, or they could wipe part of the one on that row.
  PrintAt(node, kPromptRow, kPromptColumn, std::string(14, ' '), false);
  SetColour(node, "36");
  int row = kTableRow + 1;
  for (const StatsLine& line : lines) PrintAt(node, row++, kValueColumn, line.value, false);
  PrintAt(node, kPromptRow, kPromptColumn, "|5[|6Hit A Key|5]", true);
  ReadKey(node);
  PrintAt(node, kPromptRow, kPromptColumn, std::string(13, ' '), false);
}

// Without cursor control nothing can be placed afterwards, so the rows carry their values.
void PlainStats(Node& node) {
  DrawTable(node, StatsLines(node, CountTodaysCallers(node)), true);
  KeyPrompt(node, "|5[|6Hit A Key|5]");
}

}  // namespace

void SystemStats(Node& node, bool fromMenu) {
  ClearScreen(node);
  node.call.noLineEnd = false;
  DrawBanner(node);
  if (node.call.ansi)
    AnsiStats(node);
  else
    PlainStats(node);
  // During the log-on the cursor stays put, as the status box is drawn next; from the menu it
  // moves to row 24, clear of the table that ends on row 21.
  if (!fromMenu) return;
  MoveCursor(node, 24, 1);
  LineEnd(node);
}

}  // namespace tolvan

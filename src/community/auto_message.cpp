/*
 * Shows the stored auto-message, whose first line is the writer and whose other lines are the
 * text. An ANSI caller gets a box drawn by cursor position and then filled in; others get plain
 * lines. Afterwards control either goes back to the menu by a thrown Enter or waits for a key and
 * returns. The steps share node.call.noLineEnd, which is set for positioned output and cleared for
 * ordinary lines.
 */
#include "community/auto_message.h"

#include <string>
#include <vector>

#include "io/input.h"
#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kFrameColumn = 15;
constexpr int kFirstTextRow = 8;
constexpr int kTextColumn = 19;

// The top takes rows 5 to 7, the sides rows 8 to 14 and the bottom rows 15 and 16. The right side
// stands in column 60.
void DrawFrame(Node& node) {
  const std::string line42 = std::string(42, '\xc4');
  const std::string rows[] = {
      "|4  \xda" + line42 + "\xbf",
      "\xda\xc4\xb4 |1AutoMessage From" + std::string(25, ' ') + "|4\xb3",
      "\xb3 \xb3" + line42 + "\xb3",
  };
  int row = 5;
  for (const std::string& text : rows) {
    MoveCursor(node, row++, kFrameColumn);
    PrintCoded(node, text);
  }
  for (; row <= 14; ++row) {
    MoveCursor(node, row, kFrameColumn);
    PrintCoded(node, "\xb3 \xb3" + std::string(42, ' ') + "\xb3");
  }
  MoveCursor(node, row++, kFrameColumn);
  PrintCoded(node, "\xb3 \xc0" + std::string(40, '\xc4') + "\xc2\xc4\xd9");
  MoveCursor(node, row, kFrameColumn);
  PrintCoded(node, "\xc0" + line42 + "\xd9|2");
}

// Without ANSI the box's cursor positions do nothing: the writer and the lines, one to a line.
void ShowPlainMessage(Node& node, const std::string& writer, LineReader& reader) {
  // The lines are collected first so that empty ones at the end can be dropped; those between text
  // lines stay.
  std::vector<std::string> lines;
  for (std::string line; reader.Next(line);) lines.push_back(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  node.call.noLineEnd = false;
  LineEnd(node);
  PrintCoded(node, "|1AutoMessage From |6" + writer);
  for (const std::string& line : lines) PrintCoded(node, line);
}

void ShowMessage(Node& node, LineReader& reader) {
  std::string writer;
  reader.Next(writer);
  if (!node.call.ansi) {
    ShowPlainMessage(node, writer, reader);
    return;
  }
  node.call.noLineEnd = true;
  DrawFrame(node);
  // The heading starts in column 19 and its 16 characters end in column 34, so the name follows
  // after one space.
  MoveCursor(node, 6, 36);
  PrintCoded(node, writer + "|6");
  // Empty message lines keep their row.
  int row = kFirstTextRow;
  std::string line;
  while (reader.Next(line)) {
    if (!line.empty()) {
      MoveCursor(node, row, kTextColumn);
      PrintCoded(node, line);
    }
    // Lines "A", "" and "B" put A on row 8 and B on row 10.
    ++row;
  }
}

// During the log-on the caller reads the message before the log-on goes on.
void WaitForKey(Node& node) {
  node.call.noLineEnd = true;
  MoveCursor(node, 24, 30);
  PrintCoded(node, "|5[|6Hit A Key|5]");
  ReadKey(node);
  // Seventeen blanks from the same column cover the prompt's eleven visible characters.
  MoveCursor(node, 24, 30);
  PrintPlain(node, std::string(17, ' '));
  MoveCursor(node, 24, 1);
  node.call.noLineEnd = false;
}

}  // namespace

std::string AutoMessagePath(const Node& node) {
  return node.HomePath("\\text\\auto.msg");
}

void ShowAutoMessage(Node& node) {
  node.WriteLog("[|] Read Auto-Message [|]");
  auto reader = LineReader::TryOpen(AutoMessagePath(node));
  if (reader) {
    ShowMessage(node, *reader);
  } else {
    node.call.noLineEnd = false;
    PrintPlain(node, "No Auto Message!");
  }
  MoveCursor(node, 24, 1);
  if (node.call.inAutoMsgMenu) {
    node.call.noLineEnd = false;
    // The throw skips the key wait below and also leaves the menu loop that called this.
    throw Enter{Place::AutoMessageMenu};
  }
  WaitForKey(node);
}

}  // namespace tolvan

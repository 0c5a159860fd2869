/*
 * Runs the BBS list prompt and prints the stored entries as a framed table. BbsList loops over
 * single keys: reading, adding and the NetMail notice come back to the prompt, while quitting
 * throws to the main menu. ReadBbsList streams entries from the file one at a time and pauses
 * between pages. The frame functions and PrintEntry share fixed column positions, so a change of
 * width has to be made in both.
 */
#include "community/bbs_list.h"

#include "data/bbs_list_file.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

namespace {

constexpr int kRowsPerPage = 23;
constexpr int kFirstRow = 5;

// The width is 1+14+1+10+1+49+1 = 77, with the inner borders at columns 16 and 27. PrintEntry pads
// to those same columns.
std::string FrameLine(char left, char first, char second, char right, char fill) {
  return std::string(1, left) + std::string(14, fill) + first + std::string(10, fill) + second +
         std::string(49, fill) + right;
}

void PrintEntry(Node& node, const BbsEntry& e) {
  // Line ends stay off while the row is put together from coloured pieces; the flag is cleared
  // just before the last piece so that only it ends the line.
  node.call.noLineEnd = true;
  PrintCoded(node, "\xb3 ");
  SetColour(node, "36");
  PrintCoded(node, e.number);
  PadToColumn(node, 16);
  SetColour(node, "37");
  PrintCoded(node, "\xb3 ");
  SetColour(node, "35");
  PrintCoded(node, e.software);
  PadToColumn(node, 27);
  SetColour(node, "37");
  PrintCoded(node, "\xb3 ");
  SetColour(node, "32");
  PrintCoded(node, e.information);
  // Either way the closing space falls on column 76 and the border on 77. An ANSI caller gets an
  // absolute move within the current row, others get padding.
  if (node.call.ansi)
    MoveCursor(node, node.screen().Row(), 76);
  else
    PadToColumn(node, 76);
  SetColour(node, "37");
  node.call.noLineEnd = false;
  PrintCoded(node, " \xb3");
}

void ShowPrompt(Node& node) {
  node.call.noLineEnd = false;
  LineEnd(node);
  LineEnd(node);
  node.call.noLineEnd = true;
  const char* pieces[][2] = {{"34", "["},
                             {"37", "BBS List"},
                             {"34", "] ["},
                             {"37", "A)dd R)ead N)etMail Q)uit"},
                             {"34", "] "}};
  for (const auto& piece : pieces) {
    SetColour(node, piece[0]);
    PrintPlain(node, piece[1]);
  }
  // The colour and the cleared flag are left like this for the word that BbsList echoes after the
  // key.
  SetColour(node, "36");
  node.call.noLineEnd = false;
}

}  // namespace

std::string BbsTop() {
  return FrameLine('\xda', '\xc2', '\xc2', '\xbf', '\xc4');
}
std::string BbsHeading() {
  return "\xb3    Number    \xb3 Software \xb3             Additional Information              "
         "\xb3";
}
std::string BbsSeparator() {
  return FrameLine('\xc3', '\xc5', '\xc5', '\xb4', '\xc4');
}
std::string BbsBottom() {
  return FrameLine('\xc0', '\xc1', '\xc1', '\xd9', '\xc4');
}

void ReadBbsList(Node& node) {
  node.WriteLog("(-) Read BBS List (-)");
  auto reader = LineReader::TryOpen(BbsListPath(node));
  // Without a list file the function returns before clearing the screen, so the notice appears
  // below the prompt.
  if (!reader) {
    LineEnd(node);
    SetColour(node, "31");
    PrintPlain(node, "No BBS's On File Yet!");
    LineEnd(node);
    return;
  }
  ClearScreen(node);
  SetColour(node, "37");
  node.call.noLineEnd = false;
  for (const std::string& line : {BbsTop(), BbsHeading(), BbsSeparator()}) PrintCoded(node, line);
  // The counter starts at 5 to allow for the table's head, so the first page holds 18 entries and
  // later ones 23. With 20 entries the pause comes after the 18th and two follow.
  int rows = kFirstRow;
  while (auto entry = NextBbsEntry(*reader)) {
    // Tested only once another entry has been read, so a list that ends exactly at a page's end
    // brings no pause.
    if (rows == kRowsPerPage) {
      rows = 0;
      PausePrompt(node);
      // The frame colour is set again after the pause prompt, since PrintEntry draws its first
      // border in the current colour.
      SetColour(node, "37");
    }
    PrintEntry(node, *entry);
    ++rows;
  }
  node.call.noLineEnd = false;
  SetColour(node, "37");
  // The bottom line is printed even when the file holds no entries, which closes the empty table.
  PrintCoded(node, BbsBottom());
}

void BbsList(Node& node) {
  node.call.activity = "BBS List";
  for (;;) {
    ShowPrompt(node);
    ReadKey(node);
    const std::string key = node.call.lastKey;
    if (key == "R" || key == "r") {
      PrintPlain(node, "Read");
      ReadBbsList(node);
    } else if (key == "A" || key == "a") {
      PrintPlain(node, "Add");
      AddBbsEntry(node);
    } else if (key == "N" || key == "n") {
      PrintPlain(node, "NetMail");
      LineEnd(node);
      SetColour(node, "31");
      PrintPlain(node, "No NetMail Support Yet!");
    } else if (key == "Q" || key == "q") {
      PrintPlain(node, "Quit");
      throw Enter{Place::MainMenu};
    }
  }
}

}  // namespace tolvan

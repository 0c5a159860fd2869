/*
 * Draws a two-part box on a cleared screen and reads a file name in its upper part. The lower
 * part, row 4, and the space to the right of row 2 stay free for the prompts that the upload code
 * places there by fixed row and column.
 */
#include "files/file_name_entry.h"

#include <string>

#include "io/input.h"
#include "io/output.h"

namespace tolvan {

namespace {

void EntryBox(Node& node) {
  ClearScreen(node);
  node.call.noLineEnd = false;
  SetColour(node, "35");
  PrintPlain(node, "\xDA" + std::string(25, '\xC4') + "\xBF");
  node.call.noLineEnd = true;
  PrintPlain(node, "\xB3");
  MoveCursor(node, 2, 27);
  node.call.noLineEnd = false;
  PrintPlain(node, "\xB3");
  PrintPlain(node, "\xC3" + std::string(25, '\xC4') + "\xC1" + std::string(27, '\xC4') + "\xBF");
  node.call.noLineEnd = true;
  PrintPlain(node, "\xB3");
  MoveCursor(node, 4, 55);
  node.call.noLineEnd = false;
  PrintPlain(node, "\xB3");
  PrintPlain(node, "\xC0" + std::string(53, '\xC4') + "\xD9");
}

}  // namespace

std::string AskFileName(Node& node) {
  EntryBox(node);
  MoveCursor(node, 2, 3);
  SetColour(node, "36");
  node.call.noLineEnd = true;
  PrintPlain(node, "FileName : ");
  SetColour(node, "33");
  // Twelve characters hold a full 8.3 name (8 + 1 + 3). The prompt fills columns 3 to 13, so the
  // input ends at column 25, before the border at column 27.
  node.call.inputMaxLength = 12;
  node.call.inputUpperCase = true;
  ReadLine(node);
  node.call.noLineEnd = false;
  return node.call.lineBuffer;
}

}  // namespace tolvan

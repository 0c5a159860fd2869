/*
 * Draws the record editors' box, reads the key that picks a field and edits that field in
 * node.user. Which record member is edited comes from the UserField row's member pointer, so one
 * routine serves many fields. Typed text arrives in node.call.lineBuffer and is checked before it
 * replaces the value. The input settings in node.call are shared with the rest of the node, so
 * they are set right before a read. Nothing is written to disk here; SaveUser does that.
 */
#include "users/record_editor_screen.h"

#include <string>

#include "io/input.h"
#include "io/output.h"

namespace tolvan {

namespace {

constexpr int kRightEdge = 65;

void SetInputMode(Node& node, const UserField& f) {
  node.call.inputWordCaps = f.input == FieldInput::WordCaps;
  node.call.inputUpperCase = f.input != FieldInput::WordCaps;
  node.call.inputMasked = f.input == FieldInput::Masked;
  node.call.inputMaxLength = f.maxLength;
}

}  // namespace

void DrawRecordEditorFrame(Node& node, std::string_view title, int lastRow) {
  ClearScreen(node);
  node.call.noLineEnd = false;
  SetColour(node, "35");
  // With an 18-character title the edge is 1 + 20 + 2 + 18 + 2 + 21 + 1 = 65 columns, which
  // matches kRightEdge and the bottom edge (1 + 63 + 1). The |6 and |3 codes take no column; a
  // title of another length would push the corner out of line.
  PrintCoded(node, "\xda" + std::string(20, '\xc4') + "[ |6" + std::string(title) + " |3]" +
                       std::string(21, '\xc4') + "\xbf");
  for (int row = 2; row <= lastRow; ++row) {
    // No line end after the left side, so the cursor stays on this row for the jump to column 65;
    // the right side then ends the line.
    node.call.noLineEnd = true;
    PrintCoded(node, "\xb3");
    MoveCursor(node, row, kRightEdge);
    node.call.noLineEnd = false;
    PrintCoded(node, "\xb3");
  }
  PrintCoded(node, "\xc0" + std::string(63, '\xc4') + "\xd9");
}

char ChooseRecordField(Node& node, int row) {
  node.call.noLineEnd = true;
  SetColour(node, "31");
  MoveCursor(node, row, 3);
  // The blanks reach column 24 and wipe out an earlier echo: the longest echo word, "Screen
  // Width", fills columns 13 to 24.
  PrintPlain(node, "[Choice]:" + std::string(13, ' '));
  MoveCursor(node, row, 13);
  SetColour(node, "37");
  ReadKey(node);
  return node.call.lastKey.size() == 1 ? node.call.lastKey[0] : '\0';
}

bool EditRecordField(Node& node, const UserField& f) {
  std::string& value = node.user.*f.field;
  MoveCursor(node, f.row, kUserFieldValueColumn);
  PrintCoded(node, "|6" + value);
  SetInputMode(node, f);
  node.call.lineBuffer = value;
  ReadLineKeep(node);
  // A level that is no number from 1 to 99 would pass every level check (and skip the
  // system password): the old level stays.
  const std::string& typed = node.call.lineBuffer;
  const bool refused =
      !typed.empty() && f.field == &UserRecord::securityLevel && !IsSecurityLevel(typed);
  // The checks below work on the value whether it was just replaced or kept, so an old value out
  // of form is put right as well.
  if (!typed.empty() && !refused) value = typed;
  if (f.field == &UserRecord::realName) value = NameWithoutCodes(value);
  if (f.field == &UserRecord::screenSize && value != "80" && value != "40") value = "80";
  if (f.field == &UserRecord::ibmGraphics) {
    if (value != "Yes" && value != "No") value = "Yes";
    // The running call follows the record at once, as it does in LoadUser.
    node.call.graphicsAllowed = value == "Yes";
  }
  node.call.noLineEnd = true;
  MoveCursor(node, f.row, kUserFieldValueColumn);
  PrintCoded(node, "|4" + value);
  // A longer entry that did not replace the value is blanked out behind it.
  if (typed.size() > value.size()) PrintPlain(node, std::string(typed.size() - value.size(), ' '));
  return !refused;
}

void EditRecordPassword(Node& node, const UserField& f) {
  MoveCursor(node, f.row, kUserFieldValueColumn);
  SetInputMode(node, f);
  // ReadLine rather than ReadLineKeep: the stored value, normally a hash, is not offered for
  // editing.
  ReadLine(node);
  node.call.inputMasked = false;
  if (node.call.lineBuffer.empty()) return;
  node.user.password = node.call.lineBuffer;
  node.call.logonPassword = node.call.lineBuffer;
}

}  // namespace tolvan

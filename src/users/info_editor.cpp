// The full-screen editor in which an ANSI caller changes the own record; Q saves it.
#include "users/info_editor.h"

#include <string>

#include "io/input.h"
#include "io/output.h"
#include "users/new_user.h"
#include "users/user_fields.h"

namespace tolvan {

namespace {

constexpr int kRightEdge = 65;
constexpr int kPromptRow = 16;

void DrawFrame(Node& node) {
  node.call.noLineEnd = true;
  PrintCoded(node, "\f");
  node.call.noLineEnd = false;
  SetColour(node, "35");
  PrintCoded(node, "\xda" + std::string(20, '\xc4') + "[ |6Tolvan Info Editor |3]" +
                       std::string(21, '\xc4') + "\xbf");
  for (int row = 2; row <= 16; ++row) {
    node.call.noLineEnd = true;
    PrintCoded(node, "\xb3");
    MoveCursor(node, row, kRightEdge);
    node.call.noLineEnd = false;
    PrintCoded(node, "\xb3");
  }
  PrintCoded(node, "\xc0" + std::string(63, '\xc4') + "\xd9");
}

void DrawFields(Node& node) {
  SetColour(node, "33");
  node.call.noLineEnd = true;
  for (const UserField& f : PersonalUserFields()) {
    MoveCursor(node, f.row, 3);
    PrintPlain(node, std::string("[") + f.key + "]");
  }
  MoveCursor(node, 15, 3);
  PrintPlain(node, "[Q]uit (All Data Correct)");
  SetColour(node, "36");
  for (const UserField& f : PersonalUserFields()) {
    MoveCursor(node, f.row, 7);
    PrintCoded(node, f.label);
    MoveCursor(node, f.row, kUserFieldValueColumn);
    const bool hidden = f.input == FieldInput::Masked;
    PrintCoded(node, (hidden ? std::string() : node.user.*f.field) + "|1");
  }
}

void SetInputMode(Node& node, const UserField& f) {
  node.call.inputWordCaps = f.input == FieldInput::WordCaps;
  node.call.inputUpperCase = f.input != FieldInput::WordCaps;
  node.call.inputMasked = f.input == FieldInput::Masked;
  node.call.inputMaxLength = f.maxLength;
}

// A new password is typed blind; an empty entry keeps the old one. SaveUser hashes it.
void EditPassword(Node& node, const UserField& f) {
  MoveCursor(node, f.row, kUserFieldValueColumn);
  SetInputMode(node, f);
  ReadLine(node);
  node.call.inputMasked = false;
  if (node.call.lineBuffer.empty()) return;
  node.user.password = node.call.lineBuffer;
  node.call.logonPassword = node.call.lineBuffer;
}

// The shown value is edited in place; an emptied line keeps the old value.
void EditField(Node& node, const UserField& f) {
  std::string& value = node.user.*f.field;
  MoveCursor(node, f.row, kUserFieldValueColumn);
  PrintCoded(node, "|6" + value);
  SetInputMode(node, f);
  node.call.lineBuffer = value;
  ReadLineKeep(node);
  if (!node.call.lineBuffer.empty()) value = node.call.lineBuffer;
  if (f.field == &UserRecord::screenSize && value != "80" && value != "40") value = "80";
  if (f.field == &UserRecord::ibmGraphics) {
    if (value != "Yes" && value != "No") value = "Yes";
    node.call.graphicsAllowed = value == "Yes";
  }
  node.call.noLineEnd = true;
  MoveCursor(node, f.row, kUserFieldValueColumn);
  PrintCoded(node, "|4" + value);
}

char Choose(Node& node) {
  node.call.noLineEnd = true;
  SetColour(node, "31");
  MoveCursor(node, kPromptRow, 3);
  PrintPlain(node, "[Choice]:" + std::string(13, ' '));
  MoveCursor(node, kPromptRow, 13);
  SetColour(node, "37");
  ReadKey(node);
  return node.call.lastKey.size() == 1 ? node.call.lastKey[0] : '\0';
}

}  // namespace

void PersonalInfoEditor(Node& node) {
  node.WriteLog("[&] Entered ANSI Personal Info Editor [&]");
  DrawFrame(node);
  DrawFields(node);
  for (;;) {
    const char key = Choose(node);
    if (key == 'Q' || key == 'q') {
      PrintPlain(node, "Quit");
      PrintCoded(node, "");
      SaveInformation(node);
    }
    const UserField* f = FindUserField(PersonalUserFields(), key);
    if (!f) continue;
    PrintPlain(node, f->echo);
    if (f->input == FieldInput::Masked)
      EditPassword(node, *f);
    else
      EditField(node, *f);
  }
}

}  // namespace tolvan

// The full-screen editor in which an ANSI caller changes the own record; Q saves it.
#include "users/info_editor.h"

#include <string>

#include "io/input.h"
#include "io/output.h"
#include "users/new_user.h"
#include "users/record_editor_screen.h"
#include "users/user_fields.h"

namespace tolvan {

namespace {

constexpr int kPromptRow = 16;

void DrawFields(Node& node) {
  SetColour(node, "33");
  node.call.noLineEnd = true;
  // The keys go out in one pass and the labels with their values in a second, so the colour is set
  // once for each pass.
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
    // A masked value is left blank because the stored text may be a password hash.
    const bool hidden = f.input == FieldInput::Masked;
    PrintCoded(node, (hidden ? std::string() : node.user.*f.field) + "|1");
  }
}

}  // namespace

// The loop has no exit of its own. SaveInformation ends it by throwing Enter: to MainMenu for an
// existing user, CompleteLogon for a new one, LogonPrompt when saving fails.
void PersonalInfoEditor(Node& node) {
  node.WriteLog("[&] Entered ANSI Personal Info Editor [&]");
  DrawRecordEditorFrame(node, "Tolvan Info Editor", kPromptRow);
  DrawFields(node);
  for (;;) {
    const char key = ChooseRecordField(node, kPromptRow);
    if (key == 'Q' || key == 'q') {
      PrintPlain(node, "Quit");
      PrintCoded(node, "");
      SaveInformation(node);
    }
    const UserField* f = FindUserField(PersonalUserFields(), key);
    // A key without a field just brings the prompt back; the box stays as drawn.
    if (!f) continue;
    PrintPlain(node, f->echo);
    if (f->input == FieldInput::Masked)
      EditRecordPassword(node, *f);
    else
      EditRecordField(node, *f);
  }
}

}  // namespace tolvan

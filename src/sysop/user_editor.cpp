#include "sysop/user_editor.h"

#include <vector>

#include "data/node_status_files.h"
#include "io/input.h"
#include "io/output.h"
#include "node/node_files.h"
#include "os/files.h"
#include "users/record_editor_screen.h"
#include "users/user_fields.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

constexpr int kRightEdge = 65;  // the box's right side, as the shared frame draws it
constexpr int kCommandRow = 16;
constexpr int kPromptRow = 17;
constexpr int kNameLength = 19;
constexpr int kRefusalPauseMs = 2000;

// No value means there is no file, which is kept apart from a file that is empty.
std::optional<std::string> RecordOnDisk(const Node& node, int number) {
  const std::string path = UserFilePath(node, number, ".dat");
  if (!FileExists(path)) return std::nullopt;
  return ReadFile(path);
}

void DrawFrame(Node& node) {
  DrawRecordEditorFrame(node, "Tolvan User Editor", kPromptRow);
}

// A stored password (a hash) is never shown: its row stays empty.
void DrawFields(Node& node) {
  SetColour(node, "33");
  node.call.noLineEnd = true;
  // The keys are drawn in one pass and the labels with their values in a second, so the key colour
  // is set once. A key such as "[A]" fills columns 3 to 5, and its label starts at 7.
  for (const UserField& f : UserFields()) {
    MoveCursor(node, f.row, 3);
    PrintPlain(node, std::string("[") + f.key + "]");
  }
  MoveCursor(node, kCommandRow, 3);
  PrintPlain(node, "[Q]uit (Info All Correct)  [X]fer To Other User");
  SetColour(node, "36");
  for (const UserField& f : UserFields()) {
    MoveCursor(node, f.row, 7);
    PrintCoded(node, std::string(f.label) + " |4");
    const bool hidden = f.input == FieldInput::Masked;
    PrintCoded(node, (hidden ? std::string() : node.user.*f.field) + "|1");
  }
}

// The password is not left in the line buffer once taken.
void EditPassword(Node& node, const UserField& f) {
  EditRecordPassword(node, f);
  node.call.lineBuffer.clear();
}

// The call keeps the extension (counters, minutes left) of the user it began with; the end
// of the call saves it under that user's number, not the new one's.
void SwitchTo(Node& node, const FoundUser& found, const UserRecord& record) {
  CallState& call = node.call;
  // Say the call began as user 5. A switch to 9 sets the owner to 5, and a further switch to 12
  // leaves it at 5. Going back to 5 clears it to 0, because the call's own number is then the
  // right one for the extension again.
  if (call.extensionOwner == 0) call.extensionOwner = call.userNumber;
  if (call.extensionOwner == found.number) call.extensionOwner = 0;
  call.userNumber = found.number;
  node.user = record;
  // The call's level follows the new record at once, so the sysop menu's level check for D applies
  // to the new user.
  call.securityLevel = static_cast<int>(ParseNumber(record.securityLevel));
  // This only turns graphics off; a record with "Yes" leaves the call's setting as it was.
  if (record.ibmGraphics != "Yes") call.graphicsAllowed = false;
  call.userLoaded = true;
  node.WriteLog(" <> Changed To [" + record.userName + "]");
}

// On the prompt row for a moment, then blanked.
void ShowRefusal(Node& node, const std::string& text) {
  node.call.noLineEnd = true;
  MoveCursor(node, kPromptRow, 3);
  PrintCoded(node, text);
  node.clock.Pause(kRefusalPauseMs);
  MoveCursor(node, kPromptRow, 3);
  PrintPlain(node, std::string(kRightEdge - 4, ' '));
}

// X: saves the record, then asks until a user is found. False when the sysop gives up with
// an empty entry.
bool Transfer(Node& node, std::optional<std::string>& onDisk) {
  CallState& call = node.call;
  for (;;) {
    MoveCursor(node, kPromptRow, 3);
    PrintCoded(node, " |6[|7Enter Name / #|6]: |1");
    call.inputMaxLength = kNameLength;
    call.inputWordCaps = true;
    ReadLine(node);
    const std::string target = ProperCase(call.lineBuffer);
    if (target.empty()) return false;
    call.noLineEnd = true;
    MoveCursor(node, kPromptRow, 3);
    PrintCoded(node, "|5Saving...         ");
    SaveEditedUser(node, onDisk);
    MoveCursor(node, kPromptRow, 3);
    PrintPlain(node, "Loading...        ");
    std::optional<FoundUser> found = FindUser(node, target);
    std::optional<UserRecord> record;
    if (found) record = ReadUserRecord(node, found->number);
    if (record) {
      SwitchTo(node, *found, *record);
      onDisk = RecordOnDisk(node, found->number);
      return true;
    }
    ShowRefusal(node, "|4Bad UserName/#!");
  }
}

void Quit(Node& node, std::optional<std::string>& onDisk) {
  node.call.noLineEnd = false;
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5Writing|6...");
  SaveEditedUser(node, onDisk);
  node.call.noLineEnd = false;
  PrintCoded(node, "|5Finished|6!");
  LineEnd(node);
  PrintCoded(node, "|3[|6Welcome Back, |1|u|6!|3]");
}

// Nodes other than this one on which `name` is logged on, from their node<n>.dat files.
std::vector<std::string> OnlineElsewhere(const Node& node, const std::string& name) {
  std::vector<std::string> nodes;
  for (const NodeStatus& status : ReadNodeStatusFiles(node)) {
    const std::string id = std::to_string(status.node);
    if (id != node.NodeId() && status.userName == name) nodes.push_back(id);
  }
  return nodes;
}

}  // namespace

void SaveEditedUser(Node& node, std::optional<std::string>& onDisk) {
  const int number = node.call.userNumber;
  const std::string path = UserFilePath(node, number, ".dat");
  // Held until the function returns, so the comparison, the write and the reading back belong
  // together.
  FileLock lock(path);
  // A file that appeared or vanished counts as changed too; one missing both times compares equal.
  // The difference is only logged, and the write goes ahead.
  if (RecordOnDisk(node, number) != onDisk)
    node.WriteLog(" <> [" + node.user.userName +
                  "] Was Changed At Another Node Meanwhile: Replaced By This Edit");
  SaveUser(node);
  // Without this, a second save in the same session would take the first one for another node's
  // write.
  onDisk = RecordOnDisk(node, number);
  for (const std::string& id : OnlineElsewhere(node, node.user.userName))
    node.WriteLog(" <> [" + node.user.userName + "] Is On Line At Node " + id +
                  ": A Save There Replaces This Edit");
}

void UserEditor(Node& node) {
  node.call.activity = "User Editor";
  node.WriteLog(">> Entered User Editor");
  if (node.user.userName.empty() || node.call.userNumber <= 0) {
    LineEnd(node);
    PrintPlain(node, "[ No User Data Loaded Yet! ]");
    return;
  }
  std::optional<std::string> onDisk = RecordOnDisk(node, node.call.userNumber);
  DrawFrame(node);
  DrawFields(node);
  for (;;) {
    const char key = ChooseRecordField(node, kPromptRow);
    if (key == 'Q' || key == 'q') {
      PrintPlain(node, "Quit");
      Quit(node, onDisk);
      return;
    }
    if (key == 'X' || key == 'x') {
      PrintPlain(node, "Xfer User");
      if (Transfer(node, onDisk)) {
        DrawFrame(node);
        DrawFields(node);
      }
      continue;
    }
    const UserField* f = FindUserField(UserFields(), key);
    if (!f) continue;
    PrintPlain(node, f->echo);
    if (f->input == FieldInput::Masked)
      EditPassword(node, *f);
    else if (!EditRecordField(node, *f))
      ShowRefusal(node, "|4Bad Level! Levels Are Whole Numbers From 1 To 99.");
  }
}

}  // namespace tolvan

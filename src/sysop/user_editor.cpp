#include "sysop/user_editor.h"

#include <vector>

#include "io/input.h"
#include "io/output.h"
#include "node/node_files.h"
#include "platform/files.h"
#include "users/user_fields.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

constexpr int kRightEdge = 65;
constexpr int kCommandRow = 16;
constexpr int kPromptRow = 17;
constexpr int kNameLength = 19;
constexpr int kBadNamePauseMs = 2000;

std::optional<std::string> RecordOnDisk(const Node& node, int number) {
  const std::string path = UserFilePath(node, number, ".dat");
  if (!FileExists(path)) return std::nullopt;
  return ReadFile(path);
}

void DrawFrame(Node& node) {
  ClearScreen(node);
  node.call.noLineEnd = false;
  SetColour(node, "35");
  PrintCoded(node, "\xda" + std::string(20, '\xc4') + "[ |6Tolvan User Editor |3]" +
                       std::string(21, '\xc4') + "\xbf");
  for (int row = 2; row <= kPromptRow; ++row) {
    node.call.noLineEnd = true;
    PrintCoded(node, "\xb3");
    MoveCursor(node, row, kRightEdge);
    node.call.noLineEnd = false;
    PrintCoded(node, "\xb3");
  }
  PrintCoded(node, "\xc0" + std::string(63, '\xc4') + "\xd9");
}

// A stored password (a hash) is never shown: its row stays empty.
void DrawFields(Node& node) {
  SetColour(node, "33");
  node.call.noLineEnd = true;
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

void SetInputMode(Node& node, const UserField& f) {
  node.call.inputWordCaps = f.input == FieldInput::WordCaps;
  node.call.inputUpperCase = f.input != FieldInput::WordCaps;
  node.call.inputMasked = f.input == FieldInput::Masked;
  node.call.inputMaxLength = f.maxLength;
}

// Typed blind into an empty line; an empty entry keeps the old password. SaveUser stores
// the hash.
void EditPassword(Node& node, const UserField& f) {
  MoveCursor(node, f.row, kUserFieldValueColumn);
  SetInputMode(node, f);
  ReadLine(node);
  node.call.inputMasked = false;
  if (node.call.lineBuffer.empty()) return;
  node.user.password = node.call.lineBuffer;
  node.call.logonPassword = node.call.lineBuffer;
  node.call.lineBuffer.clear();
}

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

// The call keeps the extension (counters, minutes left) of the user it began with; the end
// of the call saves it under that user's number, not the new one's.
void SwitchTo(Node& node, const FoundUser& found, const UserRecord& record) {
  CallState& call = node.call;
  if (call.extensionOwner == 0) call.extensionOwner = call.userNumber;
  if (call.extensionOwner == found.number) call.extensionOwner = 0;
  call.userNumber = found.number;
  node.user = record;
  call.securityLevel = static_cast<int>(ParseNumber(record.securityLevel));
  if (record.ibmGraphics != "Yes") call.graphicsAllowed = false;
  call.userLoaded = true;
  node.WriteLog(" <> Changed To [" + record.userName + "]");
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
    MoveCursor(node, kPromptRow, 3);
    PrintCoded(node, "|4Bad UserName/#!");
    node.clock.Pause(kBadNamePauseMs);
    MoveCursor(node, kPromptRow, 3);
    PrintPlain(node, std::string(kRightEdge - 4, ' '));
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
  for (const std::string& file : ListFiles(node.WorkPath(""))) {
    if (!file.starts_with("node") || !file.ends_with(".dat")) continue;
    const std::string id = file.substr(4, file.size() - 8);
    if (id.empty() || id == node.NodeId()) continue;
    auto reader = LineReader::TryOpen(NodeFilePath(node, id));
    std::string online;
    if (reader && reader->Next(online) && online == name) nodes.push_back(id);
  }
  return nodes;
}

}  // namespace

void SaveEditedUser(Node& node, std::optional<std::string>& onDisk) {
  const int number = node.call.userNumber;
  const std::string path = UserFilePath(node, number, ".dat");
  FileLock lock(path);
  if (RecordOnDisk(node, number) != onDisk)
    node.WriteLog(" <> [" + node.user.userName +
                  "] Was Changed At Another Node Meanwhile: Replaced By This Edit");
  SaveUser(node);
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
    const char key = Choose(node);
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
    else
      EditField(node, *f);
  }
}

}  // namespace tolvan

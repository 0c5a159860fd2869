/*
 * Shows the board's callers page by page and then hands over to the main menu. UserList walks a
 * list file that holds two lines per caller, a name and a record number, and fetches the other
 * columns from the user record with that number. After each row StopKey looks for a space. Control
 * leaves through a thrown Enter, so UserList never returns normally.
 */
#include "community/user_list.h"

#include <string>

#include "io/input.h"
#include "io/key_poll.h"
#include "io/output.h"
#include "os/files.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

// The heading's two lines, the rows and the pause prompt fill one 24-line screen.
constexpr int kRowsPerPage = 20;

void PrintHeading(Node& node) {
  LineEnd(node);
  PrintCoded(node,
             "|6      UserName               City, State               Computer Type        SL");
  PrintCoded(node, "|3" + std::string(79, '\xcd'));
  SetColour(node, "35");
}

// noLineEnd stays on while the pieces of one row are joined, and goes off before the closing
// bracket so that this last piece ends the line.
void PrintRow(Node& node, const std::string& name, const UserRecord& record) {
  node.call.noLineEnd = true;
  PrintCoded(node, "[|6" + name);
  PadToColumn(node, 21);
  PrintCoded(node, "|3][|1");
  PrintPlain(node, record.cityState);
  PadToColumn(node, 47);
  PrintCoded(node, "|3][|2");
  PrintPlain(node, record.computer);
  PadToColumn(node, 75);
  PrintCoded(node, "|3][|5");
  PrintPlain(node, record.securityLevel);
  node.call.noLineEnd = false;
  PadToColumn(node, 79);
  PrintCoded(node, "|3]");
}

// A space from either side stops the list; other keys are passed over.
bool StopKey(Node& node) {
  // The line is read only when no local key came and a byte is already waiting, so the list does
  // not stop to wait for a key.
  std::string key = TakeLocalKey(node);
  if (key.empty() && !node.call.localMode && node.line.ByteWaiting()) {
    ReadKey(node);
    key = node.call.lastKey;
  }
  return key == " ";
}

}  // namespace

void UserList(Node& node) {
  node.call.activity = "User List";
  node.WriteLog("[=] Listing UserList [=]");
  PrintHeading(node);
  auto list = LineReader::TryOpen(UserListPath(node));
  std::string name;
  std::string number;
  int rows = 0;
  // A missing list, or a name without its number line, ends the loop.
  while (list && list->Next(name) && list->Next(number)) {
    const auto record = ReadUserRecord(node, static_cast<int>(ParseNumber(number)));
    if (!record) break;
    // Tested before printing, so the pause comes only when another row follows: 20 callers give no
    // prompt, 21 give one before the last.
    if (rows == kRowsPerPage) {
      rows = 0;
      PausePrompt(node);
      SetColour(node, "35");
    }
    PrintRow(node, name, *record);
    ++rows;
    if (StopKey(node)) break;
  }
  throw Enter{Place::MainMenu};
}

}  // namespace tolvan

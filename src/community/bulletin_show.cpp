// Reading one bulletin: its bytes go out one at a time, so that space stops it and P pauses
// it at once, and ANSI art in it reaches both screens.
#include <string>
#include <system_error>

#include "community/bulletin_list.h"
#include "community/bulletins.h"
#include "io/input.h"
#include "io/key_poll.h"
#include "io/local_screen.h"
#include "io/output.h"
#include "platform/files.h"

namespace tolvan {

namespace {

constexpr int kStatusRow = 25;
constexpr int kStatusBlanks = 75;
constexpr char kCtrlS = 19;

enum class KeyAction { None, Stop, Pause };

KeyAction ActionFor(const std::string& key) {
  if (key == " ") return KeyAction::Stop;
  if (key.size() == 1 && (key[0] == kCtrlS || key[0] == 'p' || key[0] == 'P'))
    return KeyAction::Pause;
  return KeyAction::None;
}

// A key from the sysop or the caller; true when it stops the bulletin. A pause waits here
// for the next key.
bool StoppedByKey(Node& node) {
  std::string key = TakeLocalKey(node);
  if (key.empty() && !node.call.localMode && node.line.ByteWaiting()) {
    ReadKey(node);
    key = node.call.lastKey;
  }
  const KeyAction action = ActionFor(key);
  if (action == KeyAction::Pause) ReadKey(node);
  return action == KeyAction::Stop;
}

void BlankStatusRow(Node& node) {
  ScreenModel& screen = node.screen();
  const int row = screen.Row();
  const int column = screen.Column();
  screen.MoveTo(kStatusRow, 1);
  screen.Write(std::string(kStatusBlanks, ' '));
  screen.MoveTo(row, column);
}

// True when the whole file went out.
bool SendBulletin(Node& node, const std::string& data) {
  const bool filter = node.call.userLoaded && !node.call.graphicsAllowed;
  node.localAnsi.SetTvx(node.call.ansi && node.call.tvx);
  for (char c : data) {
    if (StoppedByKey(node)) return false;
    if (filter && static_cast<unsigned char>(c) >= 127) c = '*';
    const std::string_view byte(&c, 1);
    node.localAnsi.Feed(byte);
    SendToCaller(node, byte);
    if (c == '\n') node.console.Refresh();
  }
  return true;
}

void NotAvailable(Node& node, const char* text) {
  LineEnd(node);
  PrintCoded(node, text);
}

void WaitAfterBulletin(Node& node) {
  node.call.statusBarSuspended = false;
  LineEnd(node);
  MoveCursor(node, 24, 1);
  NewLineLocal(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5Press Any Key To Continue...");
  ReadKey(node);
  EraseLine(node);
  node.call.noLineEnd = false;
}

}  // namespace

void ShowBulletin(Node& node, const std::string& selection) {
  const auto bulletin = FindBulletin(node, selection);
  if (!bulletin) {
    NotAvailable(node, "|2[|6Bulletin Not Available|2]");
    return;
  }
  node.call.statusBarSuspended = true;
  ClearScreen(node);
  BlankStatusRow(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5[|6SPACE|5] Aborts - [|6P|5] Pauses - Any Key To Begin...|6");
  ReadKey(node);
  LineEnd(node);

  std::string data;
  try {
    data = ReadFile(BulletinFilePath(node, *bulletin));
  } catch (const std::system_error&) {
    NotAvailable(node, "|2[|6Bulletin Not Found|2]");
    node.call.statusBarSuspended = false;
    return;
  }
  if (SendBulletin(node, data)) {
    node.WriteLog("[" + node.user.userName + "] Read Bulletin [" + selection + "]");
    node.WriteLog("[" + bulletin->description + "]");
  }
  node.console.Refresh();
  WaitAfterBulletin(node);
}

}  // namespace tolvan

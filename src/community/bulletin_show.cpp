// Reading one bulletin: the keys are looked at before every byte, so that space stops it and
// P pauses it at once; ANSI art in it reaches both screens, up to its Ctrl-Z as a screen's.
#include <string>
#include <string_view>
#include <system_error>

#include "data/bulletin_list.h"
#include "community/bulletins.h"
#include "io/display.h"
#include "io/input.h"
#include "io/key_poll.h"
#include "io/local_screen.h"
#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kStatusBlanks = 75;
constexpr size_t kSendPiece = 256;

// A key the sysop or the caller has pressed meanwhile; empty when there is none.
std::string WaitingKey(Node& node) {
  std::string key = TakeLocalKey(node);
  if (key.empty() && !node.call.localMode && node.line.ByteWaiting()) {
    ReadKey(node);
    key = node.call.lastKey;
  }
  return key;
}

void Send(Node& node, std::string& pending) {
  node.localAnsi.Feed(pending);
  SendToCaller(node, pending);
  node.console.Refresh();
  pending.clear();
  CheckCarrier(node);  // a caller who hung up does not wait for the rest of a long bulletin
}

// True when the whole file went out. The keys are looked at before every byte; the bytes go
// out a line (or a piece of a long line) at a time, since a write per byte would cost a
// network packet per byte.
bool SendBulletin(Node& node, std::string_view data) {
  const bool filter = node.call.userLoaded && !node.call.graphicsAllowed;
  node.localAnsi.SetTvx(node.call.ansi && node.call.tvx);
  std::string pending;
  for (char c : data) {
    const std::string key = WaitingKey(node);
    if (!key.empty()) {
      Send(node, pending);
      const DisplayKey action = DisplayKeyAction(key);
      if (action == DisplayKey::Stop) return false;
      if (action == DisplayKey::Pause) ReadKey(node);
    }
    if (filter && static_cast<unsigned char>(c) >= 127) c = '*';
    pending += c;
    if (c == '\n' || pending.size() >= kSendPiece) Send(node, pending);
  }
  Send(node, pending);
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
  KeyPrompt(node, "|5Press Any Key To Continue...");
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
  BlankStatusRow(node, kStatusBlanks);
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
  if (SendBulletin(node, ShownPart(data))) {
    node.WriteLog("[" + node.user.userName + "] Read Bulletin [" + selection + "]");
    node.WriteLog("[" + bulletin->description + "]");
  }
  WaitAfterBulletin(node);
}

}  // namespace tolvan

/*
 * Sends a text file to the caller and draws the same bytes on the local screen. ShowScreen picks
 * the extension from the caller's terminal; ShowTextFile reads the file, cuts it at Ctrl-Z and
 * hands it to one of two senders, which look for stop and pause keys between pieces. The status
 * bar is flagged as suspended until EndOfDisplay, which also runs after a stop by key.
 */
#include "io/display.h"

#include <system_error>

#include "io/input.h"
#include "io/key_poll.h"
#include "io/local_screen.h"
#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr size_t kChunk = 300;
constexpr int kStatusRow = 25;
constexpr char kCtrlS = 19;
constexpr int kStatusBlanks = 76;
constexpr int kEndRow = 24;
constexpr const char* kColourReset = "\x1b[37;0m";
constexpr char kEndOfText = 0x1A;

// Looks at the local keyboard and then the caller; true when the caller or sysop stopped
// the display. A pause waits here for the next key.
bool StoppedByKey(Node& node) {
  DisplayKey local = DisplayKeyAction(TakeLocalKey(node));
  if (local == DisplayKey::Stop) return true;
  // The key that ends a pause is used up by the wait, so a space pressed then resumes the text
  // instead of stopping it.
  if (local == DisplayKey::Pause) ReadKey(node);
  if (node.call.localMode || !node.line.ByteWaiting()) return false;
  ReadKey(node);
  DisplayKey remote = DisplayKeyAction(node.call.lastKey);
  if (remote == DisplayKey::Pause) ReadKey(node);
  return remote == DisplayKey::Stop;
}

void Send(Node& node, std::string_view bytes) {
  // The sysop sees a TVX caller's screens drawn, not their codes.
  node.localAnsi.SetTvx(node.call.ansi && node.call.tvx);
  node.localAnsi.Feed(bytes);
  SendToCaller(node, bytes);
  node.console.Refresh();
}

// Goes byte by byte, so a stop key takes effect before the next character.
void SendFiltered(Node& node, const std::string& data) {
  for (char c : data) {
    if (!node.call.newUserInProgress && StoppedByKey(node)) return;
    if (static_cast<unsigned char>(c) >= 127) c = '*';
    Send(node, std::string_view(&c, 1));
  }
}

// The whole chunks and then the rest, which may be empty; the keys are looked at before each.
void SendInChunks(Node& node, std::string_view data) {
  // With 650 bytes `rest` is 600 and the pieces are 300, 300 and 50; with 600 the last piece is
  // empty, which substr allows at the very end.
  const size_t rest = data.size() / kChunk * kChunk;
  for (size_t at = 0; at <= rest; at += kChunk) {
    if (!node.call.newUserInProgress && StoppedByKey(node)) return;
    Send(node, data.substr(at, kChunk));
  }
}

void ReportMissing(Node& node, std::string_view name) {
  node.call.noLineEnd = false;
  SetColour(node, "31");
  PrintPlain(node, "");
  PrintPlain(node, "File ] " + std::string(name) + " [ Is Missing!");
  PrintPlain(node, " - Please Inform Your SysOp! -");
  PrintPlain(node, "");
}

void EndOfDisplay(Node& node, std::string_view name) {
  CallState& call = node.call;
  call.statusBarSuspended = false;
  node.WriteLog(")( Displayed [" + std::string(name) + "] )(");
  // MoveCursor does nothing without ANSI, so the local cursor is placed separately first.
  LocalScreen(node).MoveTo(kEndRow, 1);
  MoveCursor(node, kEndRow, 1);
  if (!call.localMode && call.ansi && !call.tvx) SendToCaller(node, kColourReset);
  node.localAnsi.Feed(kColourReset);
}

}  // namespace

DisplayKey DisplayKeyAction(const std::string& key) {
  if (key == " ") return DisplayKey::Stop;
  if (key.size() == 1 && (key[0] == kCtrlS || key[0] == 'p' || key[0] == 'P'))
    return DisplayKey::Pause;
  return DisplayKey::None;
}

// Without a Ctrl-Z, find gives npos and substr keeps the whole text.
std::string_view ShownPart(std::string_view text) {
  return text.substr(0, text.find(kEndOfText));
}

void BlankStatusRow(Node& node, int blanks) {
  ScreenModel& screen = node.screen();
  const int row = screen.Row();
  const int column = screen.Column();
  screen.MoveTo(kStatusRow, 1);
  screen.Write(std::string(blanks, ' '));
  screen.MoveTo(row, column);
}

std::string ScreenVariant(const Node& node, std::string_view base) {
  // The tvx flag counts only together with ansi: "MENU" gives "MENU.ASC" whenever ansi is off,
  // even with tvx set.
  const char* extension = !node.call.ansi ? ".ASC" : node.call.tvx ? ".TVX" : ".ANS";
  return std::string(base) + extension;
}

void ShowTextFile(Node& node, std::string_view name) {
  SetColour(node, "37");
  std::string data;
  try {
    data = ReadFile(node.HomePath("\\TEXT\\" + std::string(name)));
  } catch (const std::system_error&) {
    ReportMissing(node, name);
    return;
  }
  data.resize(ShownPart(data).size());
  BlankStatusRow(node, kStatusBlanks);
  node.call.statusBarSuspended = true;
  if (node.call.userLoaded && !node.call.graphicsAllowed) {
    SendFiltered(node, data);
  } else {
    SendInChunks(node, data);
  }
  EndOfDisplay(node, name);
}

void ShowScreen(Node& node, std::string_view base) {
  ShowTextFile(node, ScreenVariant(node, base));
}

}  // namespace tolvan

#include "editors/line_editor.h"

#include "console/console.h"
#include "data/message_record.h"
#include "editors/line_editor_parts.h"
#include "io/input.h"
#include "io/key_poll.h"
#include "io/output.h"

namespace tolvan {

namespace {

constexpr int kTitleLength = 19;
constexpr char kDelete = 127;
constexpr const char* kPlainRule = "      [=-=-=-=-=-=-=-=-=-=]";
constexpr const char* kRuler80 =
    "[--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=--=]";
constexpr const char* kRuler40 = "[--=--=--=--=--=--=--=--=--=--=--=--=]";

// The caller of this function has already written the prompt. The length and capitals settings
// must be in place before ReadLine, and the line is cleaned before it becomes the title.
void AskTitle(Node& node) {
  node.call.inputMaxLength = kTitleLength;
  node.call.inputWordCaps = true;
  ReadLine(node);
  node.call.messages.composeTitle = CleanHeaderField(node.call.lineBuffer);
}

void StartAnsi(Node& node) {
  const MessageState& m = node.call.messages;
  SetColour(node, "35");
  PrintPlain(node, "\xda" + std::string(41, '\xc4') + "\xbf");
  node.call.noLineEnd = true;
  PrintPlain(node, "\xb3");
  PadToColumn(node, 43);
  node.call.noLineEnd = false;
  PrintPlain(node, "\xb3");
  PrintPlain(node, "\xc0" + std::string(41, '\xc4') + "\xc1" + std::string(33, '\xc4') + "\xb4");
  node.call.noLineEnd = true;
  MoveCursor(node, 2, 3);
  SetColour(node, "36");
  PrintPlain(node, "Sending Msg To ");
  SetColour(node, "33");
  PrintCoded(node, m.composeTo);
  MoveCursor(node, 2, 45);
  SetColour(node, "31");
  PrintPlain(node, "Title : ");
  SetColour(node, "36");
  node.call.noLineEnd = false;
  AskTitle(node);
  SetColour(node, "32");
  // The title has been read, so its place is used again: the 33 characters of the hint cover the 8
  // of the prompt and the 19 a title may have.
  MoveCursor(node, 2, 45);
  node.call.noLineEnd = true;
  PrintPlain(node, "[Press <ESC> For Editor Commands]");
  node.call.noLineEnd = false;
  SetColour(node, "37");
  MoveCursor(node, 4, 1);
}

void StartPlain(Node& node) {
  PrintPlain(node, kPlainRule);
  node.call.noLineEnd = true;
  PrintPlain(node, "Title : ");
  node.call.noLineEnd = false;
  AskTitle(node);
  PrintPlain(node, kPlainRule);
  PrintCoded(node, "[Sending Message To " + node.call.messages.composeTo + "]");
  PrintPlain(node, "[Press '/' On A Blank Line To End]");
  // A screen size that is neither "80" nor "40" passes both tests and gets both rulers.
  if (node.user.screenSize != "40") PrintPlain(node, kRuler80);
  if (node.user.screenSize != "80") PrintPlain(node, kRuler40);
}

bool IdleTooLong(Node& node, int64_t lastKeyAt) {
  if (node.call.localMode) return false;
  // Widened before the multiplication so that a large setting cannot overflow an int. With 300
  // seconds the limit is reached at exactly 300000 ms.
  return node.clock.NowMs() - lastKeyAt >= int64_t{node.settings.inactivitySeconds} * 1000;
}

// The caller's next byte, or "" when none is waiting.
std::string CallerKey(Node& node) {
  if (node.call.localMode || !node.line.ByteWaiting()) return "";
  int byte = node.line.ReadByte();
  if (byte < 0) return "";
  // Terminals differ in what their rubout key sends; both codes become one here.
  if (byte == kDelete) byte = keys::kBackspace;
  return std::string(1, static_cast<char>(byte));
}

void KeyLoop(LineEditorState& editor) {
  Node& node = editor.node;
  int64_t lastKeyAt = node.clock.NowMs();
  while (!editor.done) {
    CheckCarrier(node);
    if (IdleTooLong(node, lastKeyAt)) TerminateCall(node);
    node.console.Refresh();
    // Saved before each key, because the command prompt moves the cursor away and BackToText
    // returns to this position.
    editor.savedRow = node.screen().Row();
    editor.savedColumn = node.screen().Column();
    // A full line is wrapped before the next key is read. The new round then saves the position
    // that Wrap left.
    if (editor.wrapColumn != 0 && node.screen().Column() == editor.wrapColumn) {
      Wrap(editor);
      continue;
    }
    std::string key = CallerKey(node);
    // The caller's line goes first; the local keyboard is asked when the line gave nothing.
    bool local = key.empty();
    if (local) key = TakeLocalKey(node);
    if (key.empty()) {
      // Counts the rounds since the last key; the wait keeps an idle loop from spinning.
      ++node.call.idlePolls;
      node.line.Wait(node.settings.pollMs, node.console.InputFd());
      continue;
    }
    node.call.idlePolls = 0;
    lastKeyAt = node.clock.NowMs();
    HandleEditorKey(editor, key, local);
  }
}

}  // namespace

// Wrapping starts two columns short of the screen width. For another size wrapColumn keeps its
// initial value, and KeyLoop does not wrap while that is 0.
LineEditorState::LineEditorState(Node& node) : node(node) {
  if (node.user.screenSize == "80") wrapColumn = 78;
  if (node.user.screenSize == "40") wrapColumn = 38;
}

// composeTo must be set before the call, since the log entry and both headings show it.
void LineEditor(Node& node) {
  CheckCarrier(node);
  ClearScreen(node);
  node.WriteLog("[=] Sending Message To [" + node.call.messages.composeTo + "] [=]");
  if (node.call.ansi)
    StartAnsi(node);
  else
    StartPlain(node);
  LineEditorState editor(node);
  KeyLoop(editor);
}

}  // namespace tolvan

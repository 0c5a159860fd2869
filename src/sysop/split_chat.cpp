// The split-screen chat for ANSI callers: the sysop types in rows 1-10, the caller in rows
// 13-22, with special text 11 as the divider on row 12. A half that fills up is cleared and
// starts again at its top.
#include "console/console.h"
#include "io/output.h"
#include "sysop/chat_session.h"

namespace tolvan {

namespace {

constexpr int kDividerRow = 12;
constexpr int kSysopTop = 1;
constexpr int kSysopFull = 11;  // the sysop's cursor reached the divider's row above
constexpr int kCallerTop = 13;
constexpr int kCallerFull = 23;
constexpr int kHalfRows = 11;
constexpr int kWrapColumn = 78;  // both halves span the full screen

void Draw(Node& node) {
  CallState& call = node.call;
  ChatState& chat = call.chat;
  call.noLineEnd = true;
  if (!chat.screenDrawn) ClearScreen(node);
  MoveCursor(node, kDividerRow, 1);
  PrintCoded(node, node.special.Text(11));
  MoveCursor(node, kSysopTop, 1);
  if (!chat.greeted) {
    call.noLineEnd = false;
    PrintCoded(node, node.special.Text(3));
  }
  SetColour(node, "36");
  call.noLineEnd = true;
  if (!chat.sysopLine.empty()) PrintCoded(node, chat.sysopLine);
  chat.sysopRow = node.screen().Row();
  chat.sysopCol = node.screen().Column();
  chat.greeted = true;
}

void ClearHalf(Node& node, int top) {
  const char* eraseLine = node.call.tvx ? "\x02\x02" : "\x1b[K";
  MoveCursor(node, top, 1);
  for (int i = 0; i < kHalfRows; ++i) {
    node.screen().EraseToEndOfLine();
    SendToCaller(node, eraseLine);
    LineEnd(node);
  }
}

void ClearFullHalves(Node& node) {
  ChatState& chat = node.call.chat;
  if (node.screen().Row() == kSysopFull) {
    ClearHalf(node, kSysopTop);
    chat.screenDrawn = true;
    Draw(node);
  }
  if (node.screen().Row() == kCallerFull) {
    ClearHalf(node, kCallerTop);
    MoveCursor(node, kCallerTop, 1);
    node.call.noLineEnd = true;
    if (!chat.callerLine.empty()) PrintCoded(node, chat.callerLine);
    chat.callerRow = node.screen().Row();
    chat.callerCol = node.screen().Column();
  }
}

// One key of one side, typed into its half. Returns the action for the loop to act on.
ChatAction TypeInHalf(Node& node, CallerKeyFilter& filter, const ChatKey& key) {
  CallState& call = node.call;
  ChatState& chat = call.chat;
  if (!key.local && !chat.callerHalfStarted) {
    chat.callerHalfStarted = true;
    chat.callerRow = kCallerTop;
    chat.callerCol = 1;
  }
  int& row = key.local ? chat.sysopRow : chat.callerRow;
  int& col = key.local ? chat.sysopCol : chat.callerCol;
  std::string& line = key.local ? chat.sysopLine : chat.callerLine;
  HalfCursor half{row, col};
  // Both sides' cursors follow the local one; a move is sent only when the side changes.
  if (node.screen().Row() != row || node.screen().Column() != col) MoveCursor(node, row, col);
  call.noLineEnd = true;
  const ChatAction action = TranslateChatKey(node, filter, key, true);
  switch (action.kind) {
    case ChatAction::Backspace:
      if (!line.empty()) BackspaceStep(node, line);
      break;
    case ChatAction::Enter:
      EchoEnter(node);
      line.clear();
      break;
    case ChatAction::Text:
      line += action.text;
      if (call.codeNoEcho)
        call.codeNoEcho = false;
      else
        EchoChat(node, action.text);
      break;
    default:
      return action;
  }
  SaveCursor(node, &half);
  if (node.screen().Column() >= kWrapColumn) WordWrap(node, line, &half);
  return action;
}

}  // namespace

bool RunSplitChat(Node& node, CallerKeyFilter& filter, bool draw) {
  if (draw) {
    Draw(node);
  } else {
    // Both sides go on from where the line chat stopped.
    ChatState& chat = node.call.chat;
    chat.sysopRow = chat.callerRow = node.screen().Row();
    chat.sysopCol = chat.callerCol = node.screen().Column();
    chat.callerHalfStarted = true;
  }
  for (;;) {
    ClearFullHalves(node);
    const ChatKey key = NextChatKey(node, filter);
    const ChatAction action = TypeInHalf(node, filter, key);
    if (action.kind == ChatAction::End) return true;
    if (action.kind == ChatAction::ToLineChat) return false;
    // After the shell the local screen is blank: both screens are drawn afresh.
    if (key.local && key.key[0] == keys::kF9) {
      node.call.chat.screenDrawn = false;
      node.call.chat.callerHalfStarted = false;
      Draw(node);
    }
  }
}

}  // namespace tolvan

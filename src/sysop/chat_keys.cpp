// Key translation and the line editing shared by both chat forms.
#include "console/console.h"
#include "io/input.h"
#include "io/local_screen.h"
#include "io/output.h"
#include "sysop/chat_session.h"
#include "sysop/shell.h"

namespace tolvan {

namespace {

constexpr char kCtrlA = 0x01, kCtrlD = 0x04, kCtrlF = 0x06, kTab = 0x09, kCtrlT = 0x14,
               kCtrlU = 0x15;
constexpr size_t kLongestMovedWord = 26;

ChatAction Text(std::string text) {
  return {ChatAction::Text, std::move(text)};
}

// '|' and the key after it from the same side: applied as a colour or a substitution.
ChatAction TypedCode(Node& node, CallerKeyFilter& filter, bool local) {
  const ChatKey next = NextKeyFrom(node, filter, local);
  node.call.lastKey = next.key;
  node.call.codeKeyHeld = true;
  const bool noLineEnd = node.call.noLineEnd;
  ApplyTypedCode(node);
  node.call.noLineEnd = noLineEnd;
  node.call.codeNoEcho = true;
  return Text("|" + next.key);
}

// The sysop's keys; none of them reaches the line.
ChatAction SysopKey(Node& node, char c) {
  switch (c) {
    case keys::kF10:
      return {ChatAction::End, ""};
    case keys::kF9:
      ShellToDos(node);
      return {ChatAction::Drop, ""};
    case keys::kF5:
      node.call.kicked = true;
      TerminateCall(node);
    default:
      return {ChatAction::Drop, ""};
  }
}

bool IsSysopKeyCode(char c) {
  return c == keys::kF1 || c == keys::kF2 || c == keys::kF3 || c == keys::kF4 || c == keys::kF5 ||
         c == keys::kF6 || c == keys::kF8 || c == keys::kF9 || c == keys::kF10;
}

}  // namespace

ChatAction TranslateChatKey(Node& node, CallerKeyFilter& filter, const ChatKey& key,
                            bool splitScreen) {
  const char c = key.key[0];
  if (key.local && IsSysopKeyCode(c)) return SysopKey(node, c);
  switch (c) {
    case kCtrlU:
      return Text(node.user.userName);
    case kCtrlT:
      return Text(node.clock.TimeText());
    case kCtrlD:
      return Text(node.clock.DateText());
    case kTab:
      return Text(std::string(8, ' '));
    case kCtrlA:
      node.call.ansi = !node.call.ansi;
      ShowAnsiState(node);
      return {ChatAction::Drop, ""};
    case kCtrlF:
      return {splitScreen ? ChatAction::ToLineChat : ChatAction::Drop, ""};
    case keys::kBackspace:
      return {ChatAction::Backspace, ""};
    case keys::kEnter:
      return {ChatAction::Enter, ""};
    case '|':
      return TypedCode(node, filter, key.local);
    default:
      // Other control characters of the local keyboard (ESC among them) are no text.
      if (static_cast<unsigned char>(c) < 32) return {ChatAction::Drop, ""};
      return Text(key.key);
  }
}

void SaveCursor(Node& node, HalfCursor* half) {
  if (half == nullptr) return;
  half->row = node.screen().Row();
  half->col = node.screen().Column();
}

void WordWrap(Node& node, std::string& line, HalfCursor* half) {
  node.call.noLineEnd = false;
  std::string word;
  for (;;) {
    if (line.empty() || word.size() > kLongestMovedWord) {
      // Nothing to move: the line simply goes on below.
      LineEnd(node);
      line.clear();
      SaveCursor(node, half);
      return;
    }
    const char c = line.back();
    line.pop_back();
    if (c != ' ') {
      word.insert(word.begin(), c);
      continue;
    }
    for (size_t i = 0; i < word.size(); ++i) {
      SendToCaller(node, "\b \b");
      StepBackLocal(node);
    }
    LineEnd(node);
    node.call.noLineEnd = true;
    PrintCoded(node, word);
    line = word;
    SaveCursor(node, half);
    return;
  }
}

void BackspaceStep(Node& node, std::string& line) {
  if (node.screen().Column() == 1) return;
  // A typed code was never shown: it goes from the line together with the character.
  if (line.size() >= 2 && line[line.size() - 2] == '|') line.erase(line.size() - 2);
  if (!line.empty()) line.pop_back();
  SendToCaller(node, "\b \b");
  StepBackLocal(node);
}

void EchoChat(Node& node, const std::string& text) {
  SendToCaller(node, text);
  WriteLocal(node, text);
}

void EchoEnter(Node& node) {
  SendToCaller(node, "\r\n\r");
  NewLineLocal(node);
}

int WrapColumn(const Node& node) {
  return node.user.screenSize == "40" ? 38 : 78;
}

}  // namespace tolvan

// The line editor's keys: typed text with its echo, Backspace, the insert keys, typed codes
// and the word wrap.
#include "console/console.h"
#include "data/message_record.h"
#include "editors/line_editor_parts.h"
#include "io/input.h"
#include "io/local_screen.h"
#include "io/output.h"
#include "io/sysop_keys.h"

namespace tolvan {

namespace {

constexpr char kCtrlA = 1;
constexpr char kCtrlD = 4;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kCtrlT = 20;
constexpr char kCtrlU = 21;
constexpr char kCtrlZ = 26;
// Without a space this far back the word stays on its line.
constexpr size_t kLongestWrappedWord = 26;

std::string& Text(LineEditorState& editor) {
  return editor.node.call.messages.composeText;
}

bool HasRoom(LineEditorState& editor, size_t more) {
  return Text(editor).size() + more <= kMaxComposeText;
}

// A key the full text has no room for: a bell, and at a line end the notice, so the caller
// knows to end the message (the cursor is in column 1 then, where "/" is the command key).
void SayFull(LineEditorState& editor, bool atLineEnd) {
  Node& node = editor.node;
  SendToCaller(node, "\a");
  node.console.Bell();
  if (!atLineEnd) return;
  PrintCoded(node, "|4[|6Message Full|4] |5Type / To Save It");
}

void EraseOne(Node& node) {
  SendToCaller(node, "\b \b");
  StepBackLocal(node);
}

void Echo(Node& node, std::string_view bytes) {
  SendToCaller(node, bytes);
  WriteLocal(node, bytes);
}

// One character of text, typed or from a replacement.
void TypeCharacter(LineEditorState& editor, char c) {
  Node& node = editor.node;
  if (editor.wrapColumn != 0 && node.screen().Column() == editor.wrapColumn) Wrap(editor);
  if (c == keys::kEnter) {
    // Enter always ends the screen line; only the text may have no room for it.
    if (HasRoom(editor, 2)) {
      Text(editor) += "\r\n";
      LineEnd(node);
      return;
    }
    LineEnd(node);
    SayFull(editor, true);
    return;
  }
  if (!HasRoom(editor, 1)) {
    SayFull(editor, false);
    return;
  }
  // The record mark would end the stored message here; a look-alike takes its place.
  if (c == kRecordEnd) c = kRecordEndStandIn;
  Text(editor) += c;
  Echo(node, std::string_view(&c, 1));
}

void TypeText(LineEditorState& editor, const std::string& text) {
  for (char c : text) TypeCharacter(editor, c);
}

void Backspace(LineEditorState& editor) {
  Node& node = editor.node;
  std::string& text = Text(editor);
  if (node.screen().Column() == 1 || text.empty() || text.back() == '\n') return;
  if (text.size() >= 2 && text[text.size() - 2] == '|') text.resize(text.size() - 2);
  if (!text.empty() && text.back() != '\n') text.pop_back();
  EraseOne(node);
}

void TypedCode(LineEditorState& editor) {
  Node& node = editor.node;
  ApplyTypedCode(node);
  node.call.noLineEnd = false;
  node.call.codeHandled = false;
  const std::string& key = node.call.lastKey;
  if (key.size() != 1 || static_cast<unsigned char>(key[0]) < ' ' || key[0] == kRecordEnd) return;
  if (HasRoom(editor, 2)) Text(editor) += "|" + key;
}

// A caller's terminal sends its cursor keys as ESC [ letter in one burst; they are no
// command here. Another key already waiting after ESC is the command key. Returns false for
// a cursor key, else the command key (or "") in `command`.
bool CommandAfterEscape(Node& node, std::string& command) {
  command.clear();
  if (node.call.localMode || !node.line.ByteWaiting()) return true;
  int next = node.line.ReadByte();
  if (next != '[' && next != 'O') {
    if (next >= 0) command.assign(1, static_cast<char>(next));
    return true;
  }
  while (node.line.ByteWaiting()) {
    int byte = node.line.ReadByte();
    if (byte < 0 || (byte >= '@' && byte <= '~')) break;
  }
  return false;
}

}  // namespace

void HandleEditorKey(LineEditorState& editor, const std::string& key, bool local) {
  Node& node = editor.node;
  if (key.size() != 1) return;  // the local arrow keys
  char c = key[0];
  if (local && IsSysopKey(key)) {
    ActOnSysopKey(node, c, false);
    return;
  }
  const bool atLineStart = node.screen().Column() == 1;
  if (c == keys::kEscape) {
    std::string command;
    if (!local && !CommandAfterEscape(node, command)) return;
    CommandPrompt(editor, command);
    return;
  }
  if (c == '/' && atLineStart) {
    CommandPrompt(editor);
    return;
  }
  switch (c) {
    case kCtrlZ:
    case kLineFeed:
      return;
    case keys::kBackspace:
      Backspace(editor);
      return;
    case kCtrlU:
      TypeText(editor, node.user.userName);
      return;
    case kCtrlT:
      TypeText(editor, node.clock.TimeText());
      return;
    case kCtrlD:
      TypeText(editor, node.clock.DateText());
      return;
    case kTab:
      TypeText(editor, std::string(8, ' '));
      return;
    case kCtrlA:
      node.call.ansi = !node.call.ansi;
      ShowAnsiState(node);
      return;
    case '|':
      TypedCode(editor);
      return;
    default:
      break;
  }
  // Other control characters would reach every later reader's terminal.
  if (static_cast<unsigned char>(c) < ' ' && c != keys::kEnter) return;
  TypeCharacter(editor, c);
}

void Wrap(LineEditorState& editor) {
  Node& node = editor.node;
  std::string& text = Text(editor);
  std::string word;  // collected backwards
  bool found = false;
  while (!text.empty()) {
    char c = text.back();
    if (c == ' ') {
      text.pop_back();
      found = true;
      break;
    }
    if (c == '\n' || c == '\r' || word.size() == kLongestWrappedWord) break;
    word += c;
    text.pop_back();
  }
  std::string carried(word.rbegin(), word.rend());
  if (!found) {
    text += carried + "\r\n";
    LineEnd(node);
    return;
  }
  // Codes in the word take no place on the screen.
  size_t visible = carried.size();
  for (size_t i = 0; i + 1 < carried.size(); ++i)
    if (carried[i] == '|') {
      visible -= 2;
      ++i;
    }
  for (size_t i = 0; i < visible; ++i) EraseOne(node);
  LineEnd(node);
  // An empty text would be printed as a line end of its own.
  if (!carried.empty()) {
    node.call.noLineEnd = true;
    PrintCoded(node, carried);
    node.call.noLineEnd = false;
  }
  text += "\r\n" + carried;
}

}  // namespace tolvan

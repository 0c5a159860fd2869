#include "console/console.h"
#include "io/input.h"
#include "io/key_poll.h"
#include "io/local_screen.h"
#include "io/output.h"
#include "io/status_bar.h"
#include "io/sysop_keys.h"

namespace tolvan {

namespace {

constexpr char kCtrlA = 1;
constexpr char kMaskEcho = static_cast<char>(0xB1);

bool DroppedInLine(char key) {
  return key == 9 || key == 26 || key == 27 || key == 19 || key == 17;
}

// What a line holds: a line feed or form feed typed into a name would split the CR LF data
// files it is written to (user.lst, the records, status.dat) and reach other callers'
// screens, so the other control characters are dropped like the ones above.
bool IsTypedCharacter(char key) {
  const auto byte = static_cast<unsigned char>(key);
  return byte >= 32 && byte != 127;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void Backspace(Node& node) {
  std::string& line = node.call.lineBuffer;
  if (line.empty()) return;
  line.pop_back();
  SendToCaller(node, "\b \b");
  StepBackLocal(node);
  if (node.call.online) DrawStatusBar(node);
}

void FinishLine(Node& node) {
  CallState& call = node.call;
  PrintPlain(node, "");
  if (call.online) DrawStatusBar(node);
  call.inputMaxLength = 0;
  call.inputUpperCase = false;
  call.inputWordCaps = false;
}

void Append(Node& node, char key) {
  CallState& call = node.call;
  std::string& line = call.lineBuffer;
  bool wordStart = line.empty() || line.back() == ' ';
  if ((call.inputWordCaps && wordStart) || call.inputUpperCase) key = Upper(key);
  if (call.inputMaxLength != 0 && static_cast<int>(line.size()) >= call.inputMaxLength) return;
  line += key;
  std::string echo(1, call.inputMasked ? kMaskEcho : key);
  SendToCaller(node, echo);
  WriteLocal(node, echo);
}

}  // namespace

void ReadLine(Node& node) {
  node.call.lineBuffer.clear();
  ReadLineKeep(node);
}

void ReadLineKeep(Node& node) {
  CallState& call = node.call;
  for (;;) {
    call.keyWasLocal = false;
    call.noLineEnd = false;
    std::string key = PollKey(node);
    if (key.size() != 1) continue;  // the local arrow keys
    char c = key[0];
    if (c == kCtrlA) {
      call.ansi = !call.ansi;
      ShowAnsiState(node);
      continue;
    }
    if (DroppedInLine(c)) continue;
    if (call.keyWasLocal && IsSysopKey(key)) {
      if (ActOnSysopKey(node, c, true)) call.lineBuffer.clear();
      continue;
    }
    if (c == keys::kEnter) {
      FinishLine(node);
      return;
    }
    call.atPrompt = false;  // the caller is typing: notes from other nodes wait for the next prompt
    if (c == keys::kBackspace) {
      Backspace(node);
    } else if (IsTypedCharacter(c)) {
      Append(node, c);
    }
  }
}

}  // namespace tolvan

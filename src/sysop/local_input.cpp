#include "sysop/local_input.h"

#include "console/console.h"
#include "console/keyboard_wait.h"
#include "io/key_poll.h"

namespace tolvan {

void AwaitLocalKeyboard(Node& node) {
  node.line.Flush();  // what the caller was last shown goes out while the sysop types
  const int fd = node.console.InputFd();
  if (fd < 0)
    node.line.Wait(node.settings.pollMs, -1);
  else
    WaitForKeyboard(fd, node.settings.pollMs);
}

std::string WaitLocalKey(Node& node) {
  for (;;) {
    node.console.Refresh();
    std::string key = TakeLocalKey(node);
    if (!key.empty()) return key;
    AwaitLocalKeyboard(node);
  }
}

std::string ReadLocalLine(Node& node, int maxLength) {
  ScreenModel& screen = node.screen();
  std::string line;
  for (;;) {
    const std::string key = WaitLocalKey(node);
    // Arrow keys arrive as two characters and are ignored here.
    if (key.size() != 1) continue;
    const char c = key[0];
    if (c == keys::kEnter) return line;
    // The caller cannot tell this from Enter on an empty line.
    if (c == keys::kEscape) return "";
    if (c == keys::kBackspace || c == 127) {
      // Without this check, backspace would rub out what stands before the input.
      if (line.empty()) continue;
      line.pop_back();
      screen.Write("\b \b");
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || static_cast<int>(line.size()) >= maxLength) continue;
    line += c;
    screen.Put(byte);
  }
}

SavedInput::SavedInput(Node& node)
    : call_(node.call),
      maxLength_(call_.inputMaxLength),
      upperCase_(call_.inputUpperCase),
      wordCaps_(call_.inputWordCaps),
      masked_(call_.inputMasked),
      noLineEnd_(call_.noLineEnd) {}

SavedInput::~SavedInput() {
  call_.inputMaxLength = maxLength_;
  call_.inputUpperCase = upperCase_;
  call_.inputWordCaps = wordCaps_;
  call_.inputMasked = masked_;
  call_.noLineEnd = noLineEnd_;
}

}  // namespace tolvan

#include <cctype>
#include <utility>

#include "io/input.h"
#include "io/key_poll.h"
#include "io/output.h"
#include "io/status_bar.h"
#include "io/sysop_keys.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr char kCtrlA = 1;

bool DroppedAsKey(const std::string& key) {
  if (key.size() != 1) return false;
  char c = key[0];
  return c == 9 || c == 26 || c == 19 || c == 17;
}

}  // namespace

char UpperKey(std::string_view key) {
  // toupper is undefined for negative values, hence the unsigned char.
  return key.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])))
                         : '\0';
}

void ReadKey(Node& node) {
  CallState& call = node.call;
  for (;;) {
    if (call.userLoaded)
      call.securityLevel = ParseWholeNumber(node.user.securityLevel);
    call.keyWasLocal = false;
    std::string key = PollKey(node);
    if (key.size() == 1 && key[0] == kCtrlA && !call.ansiToggleLocked) {
      call.ansi = !call.ansi;
      ShowAnsiState(node);
      continue;
    }
    if (DroppedAsKey(key)) continue;
    if (call.keyWasLocal && IsSysopKey(key)) {
      ActOnSysopKey(node, key[0], false);
      continue;
    }
    call.lastKey = key;
    call.keyWasLocal = false;
    if (!call.statusBarFrozen && call.online) DrawStatusBar(node);
    return;
  }
}

namespace {

// Between `draw` and the end of the input, the messages of the other nodes may be shown. A
// prompt inside a sysop tool gives the interrupted one back its own.
template <typename Read>
void AtPrompt(Node& node, const NodeAction& draw, Read read) {
  CallState& call = node.call;
  draw(node);
  struct PromptScope {
    ~PromptScope() {
      call.atPrompt = false;
      call.drawPrompt = std::move(before);
    }
    CallState& call;
    NodeAction before;
  } scope{call, std::exchange(call.drawPrompt, draw)};
  call.atPrompt = true;
  read(node);
}

}  // namespace

void PromptKey(Node& node, const NodeAction& draw) {
  AtPrompt(node, draw, ReadKey);
}

void PromptKey(Node& node, const std::string& prompt) {
  PromptKey(node, [prompt](Node& n) {
    n.call.noLineEnd = true;
    PrintCoded(n, prompt);
  });
}

void PromptLine(Node& node, const NodeAction& draw) {
  AtPrompt(node, draw, ReadLine);
}

}  // namespace tolvan

#include "sysop/chat_input.h"

#include "console/console.h"
#include "io/input.h"
#include "io/key_poll.h"
#include "sysop/local_input.h"

namespace tolvan {

namespace {

constexpr unsigned char kEscape = 27;
constexpr unsigned char kDelete = 127;

// Control characters that mean something in a chat: the substitutions, Tab, the ANSI
// switch, the change of chat form, Backspace and Enter.
bool ChatControl(unsigned char byte) {
  switch (byte) {
    case 0x01:  // Ctrl-A
    case 0x04:  // Ctrl-D
    case 0x06:  // Ctrl-F
    case 0x08:  // Backspace
    case 0x09:  // Tab
    case 0x0D:  // Enter
    case 0x14:  // Ctrl-T
    case 0x15:  // Ctrl-U
      return true;
    default:
      return false;
  }
}

std::string LocalKey(Node& node) {
  std::string key = TakeLocalKey(node);
  // Arrows and the other two-character keys have no use here.
  return key.size() == 1 ? key : std::string();
}

std::string CallerKey(Node& node, CallerKeyFilter& filter) {
  while (!node.call.localMode && node.line.ByteWaiting()) {
    const int byte = node.line.ReadByte();
    if (byte < 0) break;
    const int kept = filter.Take(static_cast<unsigned char>(byte));
    if (kept >= 0) return std::string(1, static_cast<char>(kept));
  }
  return "";
}

ChatKey Next(Node& node, CallerKeyFilter& filter, bool localSide, bool callerSide) {
  for (;;) {
    CheckCarrier(node);
    node.console.Refresh();
    if (localSide) {
      if (std::string key = LocalKey(node); !key.empty()) return {key, true};
    }
    if (callerSide) {
      if (std::string key = CallerKey(node, filter); !key.empty()) return {key, false};
    }
    // Wait only on the side asked for, or a key waiting on the other would end every wait.
    if (!callerSide)
      AwaitLocalKeyboard(node);
    else
      node.line.Wait(node.settings.pollMs, localSide ? node.console.InputFd() : -1);
  }
}

}  // namespace

int CallerKeyFilter::Take(unsigned char byte) {
  switch (state_) {
    case State::Escape:
      // ESC [ opens a control sequence; any other byte ends a two-byte escape.
      state_ = byte == '[' ? State::Sequence : State::Text;
      return -1;
    case State::Sequence:
      if (byte >= 0x40 && byte <= 0x7E) state_ = State::Text;
      return -1;
    case State::Text:
      break;
  }
  if (byte == kEscape) {
    state_ = State::Escape;
    return -1;
  }
  if (byte == kDelete) return 0x08;
  if (byte < 32 && !ChatControl(byte)) return -1;
  return byte;
}

ChatKey NextChatKey(Node& node, CallerKeyFilter& filter) {
  return Next(node, filter, true, true);
}

ChatKey NextKeyFrom(Node& node, CallerKeyFilter& filter, bool local) {
  return Next(node, filter, local, !local);
}

}  // namespace tolvan

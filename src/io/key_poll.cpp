#include "io/key_poll.h"

#include <algorithm>

#include "console/keyboard_wait.h"
#include "io/input.h"
#include "node/node_files.h"

namespace tolvan {

namespace {

// Many terminal programs (PuTTY, SyncTERM, xterm-based telnet) send DEL for the Backspace
// key; everything after the poll knows only byte 8.
constexpr int kDelete = 127;

// The next key without waiting: a byte from the caller wins over the local keyboard.
std::string NextKey(Node& node) {
  CallState& call = node.call;
  if (!call.localMode && !call.localKeysOnly && node.line.ByteWaiting()) {
    int byte = node.line.ReadByte();
    if (byte >= 0) {
      call.keyWasLocal = false;
      if (byte == kDelete) byte = keys::kBackspace;
      return std::string(1, static_cast<char>(byte));
    }
  }
  std::string key = TakeLocalKey(node);
  if (!key.empty()) call.keyWasLocal = true;
  return key;
}

// Nothing reads the line in a local call, and bytes left waiting there (a ring, a modem reply)
// would end every wait at once; they are dropped instead.
void DropLineInput(Node& node) {
  while (node.line.ByteWaiting())
    if (node.line.ReadByte() < 0) return;
}

// Until the log-on is complete a silent connection gets the shorter logonIdleSeconds, so
// that connections which never type cannot hold the nodes for the whole inactivity time.
bool IdleTooLong(Node& node, int64_t idleSince) {
  if (node.call.localMode) return false;
  int seconds = node.settings.inactivitySeconds;
  if (!node.call.logonCompleted) seconds = std::min(seconds, node.settings.logonIdleSeconds);
  return node.clock.NowMs() - idleSince >= int64_t{seconds} * 1000;
}

// However busily a caller types, the log-on must be complete within logonMaxSeconds: a
// guesser or a lingering bot cannot hold a node for long.
bool LogonTooLong(Node& node) {
  const CallState& call = node.call;
  if (call.localMode || call.logonCompleted || call.logonStartMs == 0) return false;
  if (node.settings.logonMaxSeconds <= 0) return false;
  return node.clock.NowMs() - call.logonStartMs >= int64_t{node.settings.logonMaxSeconds} * 1000;
}

}  // namespace

std::string TakeLocalKey(Node& node) {
  std::string key;
  key.swap(node.call.heldLocalKey);
  return key.empty() ? node.console.ReadKey() : key;
}

bool WaitForByte(Node& node, int64_t deadline) {
  for (;;) {
    if (node.line.ByteWaiting()) return true;
    const int64_t left = deadline - node.clock.NowMs();
    if (left <= 0) return false;
    node.line.Wait(static_cast<int>(left), -1);
  }
}

bool KeyWaiting(Node& node) {
  CallState& call = node.call;
  if (!call.localMode && !call.localKeysOnly && node.line.ByteWaiting()) return true;
  if (call.heldLocalKey.empty()) call.heldLocalKey = node.console.ReadKey();
  return !call.heldLocalKey.empty();
}

std::string PollKey(Node& node) {
  CallState& call = node.call;
  const int64_t idleSince = node.clock.NowMs();
  for (;;) {
    CheckCarrier(node);
    PublishActivity(node);
    if (EndOfCallRequested(node)) {
      node.WriteLog("[*] Call Ended By The Sysop [*]");
      call.kicked = true;
      TerminateCall(node);
    }
    if (call.timeLimitOn) node.Run(node.hooks.checkTimeLimit);
    if (IdleTooLong(node, idleSince)) TerminateCall(node);
    if (LogonTooLong(node)) {
      node.WriteLog("[*] Log-On Time Limit Exceeded [*]");
      TerminateCall(node);
    }
    if (call.atPrompt) node.Run(node.hooks.showNotes);
    node.console.Refresh();
    std::string key = NextKey(node);
    if (!key.empty()) {
      call.idlePolls = 0;
      return key;
    }
    ++call.idlePolls;
    if (call.localMode) DropLineInput(node);
    // Bytes left unread in the line would end every wait of the line at once.
    if (call.localKeysOnly && node.console.InputFd() >= 0) {
      node.line.Flush();
      WaitForKeyboard(node.console.InputFd(), node.settings.pollMs);
    } else {
      node.line.Wait(node.settings.pollMs, node.console.InputFd());
    }
  }
}

}  // namespace tolvan

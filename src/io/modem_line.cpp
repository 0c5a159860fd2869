#include "io/modem_line.h"

#include <algorithm>

namespace tolvan {

namespace {
constexpr int kCommandPauseMs = 500;
}  // namespace

void ReopenPort(Node& node, const std::string& portAndSpeed) {
  if (node.line.IsOpen()) node.line.Close();
  node.line.Open(portAndSpeed + std::string(kPortSettings));
}

void SendModemCommand(Node& node, std::string_view command) {
  node.line.Write(std::string(command) + "\r");
  // A command goes to the modem at once, not with the caller's gathered output.
  node.line.Flush();
  // The built-in modem of a network line has its reply ready at once.
  if (!node.line.CallersArrive()) node.clock.Pause(kCommandPauseMs);
}

int ReadModemByte(Node& node, int budgetMs) {
  const int64_t deadline = node.clock.NowMs() + budgetMs;
  for (;;) {
    if (node.line.ByteWaiting()) return node.line.ReadByte();
    const int64_t left = deadline - node.clock.NowMs();
    if (left <= 0) return -1;
    node.line.Wait(static_cast<int>(std::min<int64_t>(left, node.settings.pollMs)), -1);
  }
}

void DiscardModemInput(Node& node) {
  while (node.line.ByteWaiting() && node.line.ReadByte() >= 0) {
  }
}

std::string CollectModemReplies(Node& node) {
  std::string text;
  while (node.line.ByteWaiting()) {
    int byte = node.line.ReadByte();
    if (byte < 0) break;
    text += (byte == '\r' || byte == '\n') ? ',' : static_cast<char>(byte);
  }
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace tolvan

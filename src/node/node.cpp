#include "node/node.h"

#include <algorithm>

#include "os/socket_util.h"

namespace tolvan {

ProgramContext MakeProgramContext(Node& node) {
  // Every program starts from here: what the caller was shown before it goes out first,
  // whether the program takes the line or keeps the caller waiting.
  node.line.Flush();
  ProgramContext context;
  context.homeDir = node.HomePath("");
  context.node = node.NodeId();
  context.port = node.config.PortName();
  context.speed = node.call.connectSpeed;
  context.charset = node.line.Utf8() ? "utf8" : "cp437";
  context.suspendConsole = [&node] { node.console.Suspend(); };
  context.resumeConsole = [&node] { node.console.Resume(); };
  context.consoleOnTerminal = !node.console.Headless();
  // A program on the caller's line may use what is left of the caller's time, no more.
  if (node.call.online && node.call.userLoaded) {
    long long minutes = std::max(node.call.minutesLeft, 0);
    context.deadlineMs = MonotonicMs() + minutes * 60000;
  }
  context.log = [&node](const std::string& text) { node.WriteLog(text); };
  return context;
}

void Node::ResetCall() {
  call = CallState{};
  user = UserRecord{};
  ext = UserExtension{};
  call.noHangUp = commandLine.noHangUp;
  line.SetUtf8(false);  // each caller's charset is found anew
}

}  // namespace tolvan

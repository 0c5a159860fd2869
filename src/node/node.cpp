#include "node/node.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "os/socket_util.h"

namespace tolvan {

namespace {

// What is left of the caller's time, counted as the time-limit check counts it: a minute is
// taken whenever the clock's minute changes, so the last one ends at the next change (one
// minute left at hh:mm:50 is ten seconds).
long long CallerTimeMs(Node& node) {
  const long long minutes = std::max(node.call.minutesLeft, 0);
  if (minutes == 0) return 0;
  const std::string now = node.clock.TimeText();
  const int second = now.size() >= 8 ? std::clamp(std::atoi(now.c_str() + 6), 0, 59) : 0;
  return (minutes - 1) * 60000 + (60 - second) * 1000LL;
}

}  // namespace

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
  if (node.call.online && node.call.userLoaded)
    context.deadlineMs = MonotonicMs() + CallerTimeMs(node);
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

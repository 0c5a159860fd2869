#include "io/sysop_keys.h"

#include "console/console.h"
#include "io/input.h"
#include "io/status_bar.h"

namespace tolvan {

namespace {

constexpr int kMinutesStep = 5;

// Runs a sysop tool; a tool that is not wired does nothing and keeps the line. The tools
// draw over the prompt: no notes from other nodes while they run.
bool RunTool(Node& node, const NodeAction& tool, bool emptyBefore) {
  if (!tool) return false;
  if (emptyBefore) node.call.lineBuffer.clear();
  const bool atPrompt = node.call.atPrompt;
  node.call.atPrompt = false;
  tool(node);
  node.call.atPrompt = atPrompt;
  return true;
}

}  // namespace

// Judges the byte alone, not its source; callers must test call.keyWasLocal first.
bool IsSysopKey(const std::string& key) {
  if (key.size() != 1) return false;
  switch (key[0]) {
    case keys::kF1:
    case keys::kF2:
    case keys::kF3:
    case keys::kF4:
    case keys::kF5:
    case keys::kF6:
    case keys::kF8:
    case keys::kF9:
    case keys::kF10:
      return true;
    default:
      return false;
  }
}

bool ActOnSysopKey(Node& node, char key, bool inLine) {
  CallState& call = node.call;
  switch (key) {
    case keys::kF1:
      return RunTool(node, node.hooks.consoleMenu, false);
    case keys::kF2:
      call.minutesLeft += kMinutesStep;
      return false;
    case keys::kF3:
      call.minutesLeft -= kMinutesStep;
      return false;
    case keys::kF4:
      CycleStatusBarMode(node);
      DrawStatusBar(node);
      return false;
    case keys::kF5:
      call.kicked = true;
      TerminateCall(node);
    case keys::kF6:
      node.Run(node.hooks.toggleChat);
      return false;
    case keys::kF8:
      return RunTool(node, node.hooks.sysopWindow, false);
    case keys::kF9:
      return RunTool(node, node.hooks.shell, inLine);
    case keys::kF10:
      return RunTool(node, node.hooks.chat, inLine);
    default:
      return false;
  }
}

}  // namespace tolvan

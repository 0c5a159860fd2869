#include "users/log_off.h"

#include "io/display.h"
#include "io/input.h"
#include "io/output.h"

namespace tolvan {

namespace {

constexpr const char* kClick = "               [ Tolvan BBS System - Version 1.3 - Click! ]";

// The message and file menus use the same confirmation; "No" goes back where it came from.
[[noreturn]] void BackToMenu(const Node& node) {
  if (node.call.inFileMenu) throw Enter{Place::FileMenu};
  if (node.call.inMessageMenu) throw Enter{Place::MessageMenu};
  throw Enter{Place::MainMenu};
}

bool ConfirmLogOff(Node& node) {
  SetColour(node, "35");
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "Are You Sure? [Y/n] ");
  node.call.noLineEnd = false;
  SetColour(node, "36");
  return ReadYesNo(node, true);
}

}  // namespace

void LogOff(Node& node) {
  if (!ConfirmLogOff(node)) BackToMenu(node);
  ShowScreen(node, "LOGOFF");
  SetColour(node, "32");
  LineEnd(node);
  PrintPlain(node, kClick);
  HangUp(node);
}

}  // namespace tolvan

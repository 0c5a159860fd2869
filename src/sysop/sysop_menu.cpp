#include "sysop/sysop_menu.h"

#include "io/display.h"
#include "io/input.h"
#include "io/output.h"
#include "sysop/drop_to_dos.h"
#include "sysop/node_log_view.h"
#include "sysop/page_sysop.h"
#include "sysop/user_editor.h"

namespace tolvan {

namespace {

void ShowPrompt(Node& node) {
  CallState& call = node.call;
  call.noLineEnd = false;
  LineEnd(node);
  LineEnd(node);
  call.noLineEnd = true;
  SetColour(node, "34");
  PrintPlain(node, "[");
  SetColour(node, "36");
  PrintPlain(node, "SysOp Menu/?=Help");
  SetColour(node, "34");
  PrintPlain(node, "] ");
  SetColour(node, "35");
  call.noLineEnd = false;
}

char ReadMenuKey(Node& node) {
  node.call.activity = "SysOp Menu";
  node.call.inSysopMenu = true;
  PromptKey(node, ShowPrompt);
  return UpperKey(node.call.lastKey);
}

// One command; the menu prompt follows.
void RunCommand(Node& node, char key) {
  switch (key) {
    case 'D':
      // The level may have changed in the user editor since the menu was entered.
      if (node.call.securityLevel < kSysopLevel) {
        LineEnd(node);
        return;
      }
      PrintPlain(node, "Drop To DOS");
      DropToDos(node);
      return;
    case 'Q':
      PrintPlain(node, "Quit");
      throw Enter{Place::MainMenu};
    case 'L':
      PrintPlain(node, "Log File");
      ListNodeLog(node);
      return;
    case 'U':
      PrintPlain(node, "User Editor");
      UserEditor(node);
      return;
    case 'P':
      PrintPlain(node, "Page SysOp (Special)");
      SpecialPage(node);
      return;
    case '?':
      PrintPlain(node, "Menu");
      node.call.noLineEnd = false;
      LineEnd(node);
      ShowScreen(node, "SYSMENU");
      return;
    default:
      LineEnd(node);
      return;
  }
}

}  // namespace

void SysopMenu(Node& node) {
  // Only the main menu's * leads here, and only for the sysop's level; a place reached any
  // other way checks again rather than trusting its caller.
  if (node.call.securityLevel < kSysopLevel) throw Enter{Place::MainMenu};
  for (;;) RunCommand(node, ReadMenuKey(node));
}

}  // namespace tolvan

#include "sysop/wire_sysop.h"

#include "io/status_bar.h"
#include "sysop/chat.h"
#include "sysop/local_console_menu.h"
#include "sysop/matrix.h"
#include "sysop/page_sysop.h"
#include "sysop/shell.h"
#include "sysop/sysop_menu.h"
#include "sysop/sysop_window.h"

namespace tolvan {

namespace {

// After the user editor switched the call to another record, the extension the call holds
// is still its first user's, and goes back under that user's number.
NodeAction ExtensionToItsOwner(NodeAction save) {
  return [save](Node& node) {
    CallState& call = node.call;
    if (!save) return;
    if (call.extensionOwner <= 0) {
      save(node);
      return;
    }
    const int shownUser = call.userNumber;
    call.userNumber = call.extensionOwner;
    try {
      save(node);
    } catch (...) {
      call.userNumber = shownUser;
      throw;
    }
    call.userNumber = shownUser;
  };
}

// The tools that clear the local screen put the status bar back when they are done.
NodeAction ThenStatusBar(void (*tool)(Node&)) {
  return [tool](Node& node) {
    tool(node);
    if (node.call.online) DrawStatusBar(node);
  };
}

}  // namespace

void WireSysop(Node& node) {
  node.places[Place::SysopMenu] = SysopMenu;
  node.places[Place::Matrix] = Matrix;
  node.hooks.page = [](Node& n) { PageSysop(n); };
  node.hooks.chat = ChatMode;
  node.hooks.shell = ThenStatusBar(ShellToDos);
  node.hooks.consoleMenu = ThenStatusBar(LocalConsoleMenu);
  node.hooks.sysopWindow = ThenStatusBar(SysopWindow);
  node.hooks.saveExtension = ExtensionToItsOwner(node.hooks.saveExtension);
}

}  // namespace tolvan

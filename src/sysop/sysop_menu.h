#pragma once
// The sysop menu for callers of level 99: the node log, the user editor, the shell and the
// musical page.
#include "node/node.h"

namespace tolvan {

inline constexpr int kSysopLevel = 99;

// The place Place::SysopMenu; leaves by entering the main menu.
void SysopMenu(Node& node);

}  // namespace tolvan

#pragma once
// The sysop's console menu (F1): a three-by-three grid of actions on the local screen,
// chosen with the arrow keys; the caller only sees that the sysop is working.
#include <string>

#include "node/node.h"

namespace tolvan {

void LocalConsoleMenu(Node& node);

// The item (1-9) an arrow key moves the selection to, wrapping within the row or column.
int MoveGridSelection(int item, const std::string& arrow);

}  // namespace tolvan

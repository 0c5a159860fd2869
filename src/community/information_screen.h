#pragma once
#include "node/node.h"

namespace tolvan {

// The main menu's I: the system's banner, then the board's INFO screen. Returns to the menu.
void InformationScreen(Node& node);

}  // namespace tolvan

#pragma once
// The caller's home menu, the log-off confirmation and the system statistics screen.
#include "node/node.h"

namespace tolvan {

void MainMenu(Node& node);  // place MainMenu
void LogOff(Node& node);
// `fromMenu` false during the log-on (returns at once after the key).
void SystemStats(Node& node, bool fromMenu);

}  // namespace tolvan

#pragma once
// The caller's home menu, the system statistics screen and the status box.
#include "node/node.h"

namespace tolvan {

void MainMenu(Node& node);  // place MainMenu
// `fromMenu` false during the log-on (returns at once after the key).
void SystemStats(Node& node, bool fromMenu);
// The status box; `fromMainMenu` selects the main menu's form.
void ShowYourStatus(Node& node, bool fromMainMenu);

}  // namespace tolvan

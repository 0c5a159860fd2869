#pragma once
// The new-user application and the information menu (also the main menu's D command).
#include "node/node.h"

namespace tolvan {

void NewUserApplication(Node& node);  // place NewUser
void InformationMenu(Node& node);     // place InformationMenu (ANSI callers get the editor)
void SaveInformation(Node& node);

}  // namespace tolvan

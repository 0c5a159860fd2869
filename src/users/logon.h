#pragma once
// The log-on sequence: terminal detection, the name prompt, completion and "Your Status".
#include "node/node.h"

namespace tolvan {

void LogonSequence(Node& node);   // place Logon
void LogonPrompt(Node& node);     // place LogonPrompt
void CompleteLogon(Node& node);   // place CompleteLogon
// The status box; `fromMainMenu` selects the main menu's form.
void ShowYourStatus(Node& node, bool fromMainMenu);
void RestOfLogon(Node& node);     // place RestOfLogon

}  // namespace tolvan

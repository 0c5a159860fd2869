#pragma once
// The log-on sequence: terminal detection, the name prompt and the completion.
#include "node/node.h"

namespace tolvan {

void LogonSequence(Node& node);   // place Logon
void LogonPrompt(Node& node);     // place LogonPrompt
void CompleteLogon(Node& node);   // place CompleteLogon
void RestOfLogon(Node& node);     // place RestOfLogon

}  // namespace tolvan

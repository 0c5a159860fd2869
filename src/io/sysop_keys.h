#pragma once
// The sysop's function keys, honoured only when they come from the local keyboard.
#include <string>

#include "node/node.h"

namespace tolvan {

bool IsSysopKey(const std::string& key);
// Acts on a local sysop key. `inLine`: a line is being typed, and the chat and the shell
// empty it before they start. Returns true when the line is to be emptied afterwards.
bool ActOnSysopKey(Node& node, char key, bool inLine);

}  // namespace tolvan

#pragma once
// The refusal of an account the sysop has locked (tolvan-admin lock).
#include <string>

#include "node/node.h"

namespace tolvan {

// Shows why, logs it and ends the call, when account `number` is locked; returns otherwise.
void RefuseIfLocked(Node& node, int number, const std::string& userName);

}  // namespace tolvan

#pragma once
// The sysop's availability for chat, shared by all nodes in <homeDir>\data\chatstat.dat: one
// line, "Yes" or "No".
#include "node/node.h"

namespace tolvan {

// Reads the file into call.sysopAvailable. A missing or empty file is rewritten as "No".
void LoadSysopAvailable(Node& node);
// Flips the file between "Yes" and "No"; a missing or empty file becomes "No".
void ToggleSysopAvailable(Node& node);

}  // namespace tolvan

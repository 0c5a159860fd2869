#pragma once
// The local status bar on row 25: never sent to the caller.
#include "node/node.h"

namespace tolvan {

void DrawStatusBar(Node& node);
void CycleStatusBarMode(Node& node);

}  // namespace tolvan

#pragma once
// The line editor: gathers `composeText` line by line with word wrap and dot commands.
#include "node/node.h"

namespace tolvan {

// Returns when the caller saves (indexBumpPending set) or aborts (composeAborted set).
void LineEditor(Node& node);

}  // namespace tolvan

#pragma once
#include "node/node.h"

namespace tolvan {

// Reads status.dat into node.stats; "[No Information]" values when it cannot be read.
void LoadSystemStats(Node& node);

}  // namespace tolvan

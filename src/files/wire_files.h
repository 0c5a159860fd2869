#pragma once
// Wires the file menu into the node's places and hooks.
#include "node/node.h"

namespace tolvan {

void WireFiles(Node& node);

}  // namespace tolvan

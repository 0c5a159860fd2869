#pragma once
// Wires the door menu and the message network program into the node's places and hooks.
#include "node/node.h"

namespace tolvan {

void WireDoors(Node& node);

}  // namespace tolvan

#pragma once
// Wires the message menu and its commands into the node's places and hooks.
#include "node/node.h"

namespace tolvan {

void WireMessages(Node& node);

}  // namespace tolvan

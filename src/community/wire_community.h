#pragma once
// Wires the bulletins, the auto-message menu, the BBS list, the user list, the information screen and the front door into the node's places and hooks.
#include "node/node.h"

namespace tolvan {

void WireCommunity(Node& node);

}  // namespace tolvan

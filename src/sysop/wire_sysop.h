#pragma once
// Wires the sysop menu, paging and chat, the console menu and the sysop window into the node's places and hooks.
#include "node/node.h"

namespace tolvan {

void WireSysop(Node& node);

}  // namespace tolvan

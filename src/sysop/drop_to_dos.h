#pragma once
// The sysop menu's drop to the operating system behind dosPassword: DROPDOSL at the node's
// own console, DROPDOSR (on the caller's line) for a sysop calling in.
#include "node/node.h"

namespace tolvan {

void DropToDos(Node& node);

}  // namespace tolvan

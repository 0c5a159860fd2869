#pragma once
// Nodes sharing one TCP port each listen on it; when one stops listening to take a call, the
// kernel drops the callers waiting in that node's queue unless tcp_migrate_req moves them to
// another node's. Tells the sysop once how to turn that on.
#include "node/node.h"

namespace tolvan {

// Writes the hint on the node log and the console when this node's port is shared with
// another node and the kernel setting is off. Once per run of the program.
void CheckSharedPortGap(Node& node);

}  // namespace tolvan

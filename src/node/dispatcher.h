#pragma once
// One dispatcher loop per call: runs the place entered and follows every Enter{place} until
// the call ends (CallOver and the other transfers pass through).
#include "node/node.h"

namespace tolvan {

void RunCall(Node& node, Place start);

}  // namespace tolvan

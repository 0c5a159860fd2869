#pragma once
// The daily allowance of minutes, checked at every key poll.
#include "node/node.h"

namespace tolvan {

void CheckTimeLimit(Node& node);

}  // namespace tolvan

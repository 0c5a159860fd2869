#pragma once
// The auto-message shown at log-on.
#include "node/node.h"

namespace tolvan {

void ShowAutoMessage(Node& node);

}  // namespace tolvan

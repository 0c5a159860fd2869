#pragma once
#include "node/node.h"

namespace tolvan {

void WhosOnline(Node& node);

}  // namespace tolvan

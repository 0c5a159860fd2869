#pragma once
#include "config/node.h"

namespace tolvan {

void WhosOnline(Node& node);

}  // namespace tolvan

#pragma once
// The log-off confirmation the main, message and file menus share.
#include "node/node.h"

namespace tolvan {

void LogOff(Node& node);

}  // namespace tolvan

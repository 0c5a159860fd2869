#pragma once
// The sysop's shell at the console during a call (F9, the console menu): the caller is told
// to hold on and stays connected.
#include "node/node.h"

namespace tolvan {

void ShellToDos(Node& node);

}  // namespace tolvan

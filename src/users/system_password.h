#pragma once
// The system password box, asked of level-99 callers.
#include "node/node.h"

namespace tolvan {

// The box with its input on `inputRow`; a wrong answer ends the call.
void AskSystemPassword(Node& node, int inputRow);

}  // namespace tolvan

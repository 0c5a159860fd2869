#pragma once
// The main menu's T: callers meeting callers on the other nodes, in the chat room or by a
// message to one node.
#include "node/node.h"

namespace tolvan {

// Returns to the main menu on Q.
void TalkMenu(Node& node);

}  // namespace tolvan

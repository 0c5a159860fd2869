#pragma once
// Chat between the sysop and the caller: a line chat for callers without ANSI, a split
// screen (sysop above, caller below) for ANSI callers. F10 at the console ends it.
#include "node/node.h"

namespace tolvan {

// Returns when the sysop ends the chat. Started by an answered page, F10 and the console
// menu; a chat already running is not started again.
void ChatMode(Node& node);

}  // namespace tolvan

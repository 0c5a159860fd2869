#pragma once
// The reader and the new-scan of the message area.
#include "node/node.h"

namespace tolvan {

// The current base from its first message; returns to the menu on Q at the read prompt,
// every other way out enters the message menu.
void ReadMessages(Node& node);
// Every base the caller may enter, from the first message new since the caller's last call.
void NewScanMessages(Node& node);

}  // namespace tolvan

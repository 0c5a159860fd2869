#pragma once
// Wires e-mail, the note to the sysop and the log-on mail check into the node's places and hooks.
#include "node/node.h"

namespace tolvan {

void WireMail(Node& node);

}  // namespace tolvan

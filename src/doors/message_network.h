#pragma once
// The message network program (the message menu's E, "EchoMail"): NETEDIT from bin/ with the
// drop files and the caller's line; no minutes are charged and no password is asked.
#include "node/node.h"

namespace tolvan {

// Returns to the message menu that called it.
void RunMessageNetwork(Node& node);

}  // namespace tolvan

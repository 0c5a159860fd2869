#pragma once
// The caller's mail into a mailbox: the composition sent from the call.
#include "data/mailbox.h"
#include "node/node.h"

namespace tolvan {

// Appends the composition (composeTitle, composeText) from the caller (userName, userNote),
// dated now.
void AppendMail(Node& node, int userNumber);

}  // namespace tolvan

#pragma once
// Posting a public message: the addressee, the editor, the store.
#include "node/node.h"

namespace tolvan {

// The message menu's P: asks the addressee, then PostMessage.
void PostCommand(Node& node);
// Runs an editor on the composition (composeTo and any heading already set) and stores it.
void PostMessage(Node& node);

}  // namespace tolvan

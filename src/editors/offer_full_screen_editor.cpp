#include "editors/compose.h"

namespace tolvan {

void OfferFullScreenEditor(Node& node, ComposeKind) { node.call.messages.textComposed = false; }

}  // namespace tolvan

#include "messages/wire_messages.h"

namespace tolvan {

void WireMessages(Node& node) { (void)node; }

}  // namespace tolvan

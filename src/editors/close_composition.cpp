#include "data/post_message.h"
#include "editors/compose.h"
#include "text/caller_text.h"

namespace tolvan {

void CloseComposition(Node& node) {
  MessageState& m = node.call.messages;
  m.composeText = CleanCallerLines(m.composeText);
  if (m.currentBase.originLine == "Yes") m.composeText += OriginLine(node.identity());
}

}  // namespace tolvan

#include "editors/line_editor.h"

namespace tolvan {

void LineEditor(Node& node) { node.call.messages.composeAborted = true; }

}  // namespace tolvan

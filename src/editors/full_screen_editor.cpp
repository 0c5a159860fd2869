#include "editors/full_screen_editor.h"

namespace tolvan {

void FullScreenEditor(Node& node) { node.call.messages.composeAborted = true; }

}  // namespace tolvan

#pragma once
// The full-screen editor for ANSI callers: a 22 x 78 grid with cursor keys, insert and
// overwrite, word wrap, and a command menu behind ESC.
#include "node/node.h"

namespace tolvan {

// Appends to `composeText`; sets indexBumpPending on save or composeAborted on abort.
void FullScreenEditor(Node& node);

}  // namespace tolvan

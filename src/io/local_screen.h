#pragma once
// The local screen as the engine writes to it during a call.
#include "node/node.h"
#include "text/screen_model.h"

namespace tolvan {

// The screen model, with rows 1-24 as the scroll region while a caller is online so that
// caller output never scrolls the status bar on row 25.
ScreenModel& LocalScreen(Node& node);
void NewLineLocal(Node& node);
// One column back, blanked, cursor left there; nothing in column 1.
void StepBackLocal(Node& node);

}  // namespace tolvan

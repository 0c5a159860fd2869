#pragma once
// The daily event: run at its time by the idle node, or after a call it ended.
#include "node/node.h"

namespace tolvan {

// The time of day has reached eventTime and the event has not yet started in this minute.
bool DailyEventDue(Node& node);
// Ends the call for the event (two bells, the notice, HangUp with the event due).
[[noreturn]] void EventShutdown(Node& node);
// Runs the EVENT program, then the node starts again (throws RestartNode).
[[noreturn]] void RunDailyEvent(Node& node);

}  // namespace tolvan

#pragma once
// The local speaker: a tone is a timed pause plus the terminal bell.
#include "os/clock.h"
#include "console/console.h"

namespace tolvan {

void PlayTone(Clock& clock, Console& console, int frequencyHz, int durationMs);

}  // namespace tolvan

#pragma once
// The local speaker: a tone is a timed pause plus the terminal bell.
#include "console/console.h"
#include "os/clock.h"

namespace tolvan {

void PlayTone(Clock& clock, Console& console, int frequencyHz, int durationMs);

}  // namespace tolvan

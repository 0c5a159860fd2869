#include "console/speaker.h"

namespace tolvan {

// A terminal has no tone generator: the bell marks the tone and the pause keeps its timing.
void PlayTone(Clock& clock, Console& console, int /*frequencyHz*/, int durationMs) {
  console.Bell();
  clock.Pause(durationMs);
}

}  // namespace tolvan

#pragma once
// The ring-back rule: answer only a caller who rang once (or twice), hung up and called again.
#include "modem/answer.h"

namespace tolvan {

// Runs after the first RING. Re-initialises in every outcome but the voice call, which waits
// a minute and throws RestartNode.
AnswerOutcome RingBackRule(Node& node);

}  // namespace tolvan

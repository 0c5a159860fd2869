#pragma once
// The key poll shared by ReadLine and ReadKey.
#include <string>

#include "node/node.h"

namespace tolvan {

// Waits for one key from the caller or the local keyboard, watching the carrier, the time
// limit and the inactivity time-out meanwhile; sets call.keyWasLocal. A caller's key is one
// byte; a local key one character or NUL + scan letter for an arrow.
std::string PollKey(Node& node);
// A local key without waiting ("" when none); the key KeyWaiting held back comes first.
std::string TakeLocalKey(Node& node);

}  // namespace tolvan

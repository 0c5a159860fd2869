#pragma once
// The sysop window (F8): the caller's security level, minutes left and transfer counters in a
// small form on the local screen; the caller only sees that the sysop is working.
#include <optional>
#include <string>

#include "node/node.h"

namespace tolvan {

void SysopWindow(Node& node);

// A value typed in the window: a plain decimal number, or nothing for any other text.
std::optional<double> WindowNumber(const std::string& typed);
// Applies an entry to field 1-6; false when it is refused and the old value stays.
bool ApplyWindowEntry(Node& node, int field, const std::string& typed);

}  // namespace tolvan

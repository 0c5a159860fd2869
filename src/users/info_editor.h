#pragma once
// The ANSI personal information editor.
#include "node/node.h"

namespace tolvan {

void PersonalInfoEditor(Node& node);

}  // namespace tolvan

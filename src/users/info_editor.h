#pragma once
// The ANSI personal information editor.
#include "config/node.h"

namespace tolvan {

void PersonalInfoEditor(Node& node);

}  // namespace tolvan

#pragma once
// The console without a terminal: the screen model alone, with no keyboard.
#include <memory>

#include "console/console.h"

namespace tolvan {

std::unique_ptr<Console> MakeHeadlessConsole();

}  // namespace tolvan

#pragma once
// The box in which a download or an upload asks for the file's name.
#include <string>

#include "node/node.h"

namespace tolvan {

// Clears the screen, draws the entry box and reads "FileName : " (at most 12 characters,
// upper case) into lineBuffer, which it returns.
std::string AskFileName(Node& node);

}  // namespace tolvan

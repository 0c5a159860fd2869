#pragma once
// The file menu: entered from the main and message menus (place FileMenu); every command
// of the file section comes back to its prompt.
#include "node/node.h"

namespace tolvan {

// Place FileMenu. Enters the section (area 1) when the caller is not in it yet.
void FileMenu(Node& node);

}  // namespace tolvan

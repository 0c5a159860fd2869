#pragma once
// Start-up of a node and every recycle: reset, the logo, the node log and the configuration.
#include "node/node.h"

namespace tolvan {

// Resets the call state and plays the start-up logo.
void StartNode(Node& node);
// Reads the node's configuration files; on failure shows the message on a cleared local
// screen and throws QuitProgram{1}.
void LoadConfiguration(Node& node);

}  // namespace tolvan

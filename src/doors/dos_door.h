#pragma once
// A DOS door: its program runs in DOSBox without a window, its folder mounted as drive C:
// and the node's drop-file folder as D:, and the caller on COM1 (DOSBox's null-modem port,
// connected to a loopback socket that the node relays to the caller's line).
#include "config/door_config.h"
#include "doors/line_handover.h"
#include "node/node.h"

namespace tolvan {

// The DOSBox configuration for one run: COM1 to 127.0.0.1:`port`, the two drives, the
// command, then DOSBox ends. Empty when a folder or the command holds a character that the
// configuration cannot carry (a quote or a line end).
std::string DosBoxConfig(const std::string& doorFolder, const std::string& dropFolder,
                         const std::string& command, int port);

// Runs the door with the drop files already written; Missing when DOSBox or the door's
// folder is not there.
ProgramResult RunDosDoor(Node& node, const DoorEntry& door);

}  // namespace tolvan

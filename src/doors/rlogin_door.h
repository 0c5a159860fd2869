#pragma once
// A door on another host (a door server, another board) reached by RLogin: the node connects,
// sends the handshake with the user names the far side expects, and relays the caller's line
// to it until the far side closes the connection.
#include "config/door_config.h"
#include "lines/programs.h"
#include "node/node.h"

namespace tolvan {

// The handshake's user name for the caller: `form` with each {alias} replaced by `alias`.
std::string RloginUserName(const std::string& form, const std::string& alias);

// Runs the door: Exited with status 0 when the far side closed, status 1 when it could not be
// reached or refused the handshake (logged).
ProgramResult RunRloginDoor(Node& node, const DoorEntry& door);

}  // namespace tolvan

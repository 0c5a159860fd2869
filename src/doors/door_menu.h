#pragma once
// The door menu (main menu O): the DOORMENU screen, a door name of up to two letters or
// digits, the program door<name> from bin/ with the caller's line, the minutes it took, and
// the caller's password again before the menu comes back.
#include "node/node.h"

namespace tolvan {

void DoorMenu(Node& node);

// Logs each mistake in doors.cnf (file, line, key), at the node's start: the doors it names
// are left out and the board runs.
void CheckDoorConfig(Node& node);

}  // namespace tolvan

/*
 * Assigns the door code's two entry functions to the node's slots for them.
 */
#include "doors/wire_doors.h"

#include "doors/door_menu.h"
#include "doors/message_network.h"

namespace tolvan {

void WireDoors(Node& node) {
  node.places[Place::DoorMenu] = DoorMenu;
  node.hooks.messageNetwork = RunMessageNetwork;
}

}  // namespace tolvan

/*
 * Registers MessageMenuPlace as what the node holds for Place::MessageMenu.
 */
#include "messages/wire_messages.h"

#include "messages/message_menu.h"

namespace tolvan {

void WireMessages(Node& node) {
  node.places[Place::MessageMenu] = MessageMenuPlace;
}

}  // namespace tolvan

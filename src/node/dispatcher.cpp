#include "node/dispatcher.h"

namespace tolvan {

void RunCall(Node& node, Place start) {
  Place place = start;
  for (;;) {
    try {
      auto it = node.places.find(place);
      // A place whose feature has not been built yet leads back to the main menu.
      if (it == node.places.end()) it = node.places.find(Place::MainMenu);
      if (it == node.places.end()) return;
      it->second(node);
      // Places leave by entering another place or by ending the call; one that simply
      // returns goes back to the main menu, as the old menus did after a command.
      place = Place::MainMenu;
    } catch (const Enter& e) {
      place = e.place;
    }
  }
}

}  // namespace tolvan

/*
 * Makes FileMenu the handler that the node's places hold for Place::FileMenu.
 */
#include "files/wire_files.h"

#include "files/file_menu.h"

namespace tolvan {

void WireFiles(Node& node) {
  node.places[Place::FileMenu] = FileMenu;
}

}  // namespace tolvan

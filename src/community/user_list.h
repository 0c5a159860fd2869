#pragma once
#include "node/node.h"

namespace tolvan {

// Place UserList: every caller in user.lst with city, computer and level, a screenful at a
// time; space stops it. Ends by entering the main menu.
void UserList(Node& node);

}  // namespace tolvan

#pragma once
// The bulletin area: the BULLMENU screen, reading bulletins by number, and the sysop's
// adding and deleting of bulletins.
#include <string>

#include "node/node.h"

namespace tolvan {

// Place Bulletins: the list screen, then the prompt; Q enters the main menu.
void BulletinArea(Node& node);

// Shows the bulletin numbered `selection` (or says it is not there) and waits for a key.
void ShowBulletin(Node& node, const std::string& selection);

// The A and D keys of a caller with the sysop's level; they return to the prompt.
void SysopAddBulletin(Node& node);
void SysopDeleteBulletin(Node& node);

}  // namespace tolvan

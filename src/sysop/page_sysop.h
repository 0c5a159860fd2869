#pragma once
// Paging the sysop: the local ring (or the sysop's external pager), answered by any local
// key with a chat; and the sysop menu's musical page.
#include "node/node.h"

namespace tolvan {

// C in the main, message and file menus and the matrix. Never returns: it enters the menu
// the caller came from.
[[noreturn]] void PageSysop(Node& node);

// The place a page goes back to: the message menu, the file menu, the matrix or the main
// menu, tested in that order.
Place PageReturnPlace(const CallState& call);

// The sysop menu's P: a tune on the local speaker, no chat.
void SpecialPage(Node& node);

}  // namespace tolvan

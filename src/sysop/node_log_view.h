#pragma once
// The node log shown to the sysop: to a caller of the sysop menu, and on the local console
// between calls.
#include <string>
#include <vector>

#include "node/node.h"

namespace tolvan {

// The sysop menu's L: the whole log, 23 lines to a pause; ESC at a pause ends it.
void ListNodeLog(Node& node);

// The wait-for-call console's S: the log on the local screen, a page at a time, scrolling
// back and forth with the arrow and page keys; ESC leaves, and so do a ringing line and the
// daily event's minute. Starts at the newest page.
void BrowseNodeLog(Node& node);

// The first line of the page that shows `top` moved by `step` lines, kept inside the log.
int ScrollTop(int top, int step, int lineCount, int pageLines);

}  // namespace tolvan

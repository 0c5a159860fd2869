#pragma once
// Waiting on the local keyboard alone, while bytes from the caller stay unread in the line.

namespace tolvan {

// Blocks until `fd` is readable or `maxMs` passes; without a keyboard (fd < 0) it sleeps.
void WaitForKeyboard(int fd, int maxMs);

}  // namespace tolvan

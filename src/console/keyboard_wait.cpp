/*
 * Uses poll for the keyboard wait and, with no descriptors, as a plain sleep.
 */
#include "console/keyboard_wait.h"

#include <poll.h>

namespace tolvan {

void WaitForKeyboard(int fd, int maxMs) {
  if (fd < 0) {
    ::poll(nullptr, 0, maxMs);
    return;
  }
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, maxMs);
}

}  // namespace tolvan

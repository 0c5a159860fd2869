/*
 * Takes the first free of several numbered lock files and holds it through an open descriptor
 * until destruction. A file that cannot be opened is passed over like a taken one.
 */
#include "platform/slot_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace tolvan {

SlotLock::SlotLock(const std::string& prefix, int count) {
  for (int place = 1; place <= count && fd_ < 0; ++place) {
    const std::string path = prefix + "." + std::to_string(place) + ".lck";
    // Close-on-exec matters: a started program that inherited the descriptor would keep the place
    // taken after this process let go.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) continue;
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) < 0 && errno == EINTR) {
    }
    if (rc == 0) {
      fd_ = fd;
    } else {
      ::close(fd);
    }
  }
}

SlotLock::~SlotLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tolvan

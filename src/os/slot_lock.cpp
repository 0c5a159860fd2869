#include "os/slot_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "os/failure.h"
#include "os/socket_util.h"

namespace tolvan {

namespace {

constexpr int kRetryMs = 10;

bool LockByte(int fd, int slot) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = slot;
  lock.l_len = 1;
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// The first free slot, starting at a place of this process's own so that processes do not
// all crowd the first ones; -1 when all are taken.
int TakeFreeSlot(int fd, int count) {
  const int first = static_cast<int>(getpid() % count);
  for (int i = 0; i < count; ++i) {
    const int slot = (first + i) % count;
    if (LockByte(fd, slot)) return slot;
  }
  return -1;
}

}  // namespace

std::unique_ptr<SlotLock> SlotLock::Take(const std::string& path, int count, int waitMs) {
  count = std::max(count, 1);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) ThrowErrno("Cannot open the slot file " + path);
  const long long deadline = MonotonicMs() + waitMs;
  for (;;) {
    const int slot = TakeFreeSlot(fd, count);
    if (slot >= 0) return std::unique_ptr<SlotLock>(new SlotLock(fd, slot));
    const long long left = deadline - MonotonicMs();
    if (waitMs >= 0 && left <= 0) break;
    poll(nullptr, 0, waitMs < 0 ? kRetryMs : static_cast<int>(std::min<long long>(left, kRetryMs)));
  }
  ::close(fd);
  return nullptr;
}

// Closing the file releases its lock.
SlotLock::~SlotLock() { ::close(fd_); }

}  // namespace tolvan

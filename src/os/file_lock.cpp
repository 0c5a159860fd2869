/*
 * Holds an exclusive lock, waiting for it if need be, while the object lives. The lock sits on a
 * side file because WriteFileAtomic renames a new file over the path.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "os/failure.h"
#include "os/files.h"

namespace tolvan {

FileLock::FileLock(const std::string& path) {
  std::string lockPath = path + ".lck";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) ThrowErrno("Cannot lock " + path);
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    // close may change errno, which ThrowErrno reads.
    int saved = errno;
    ::close(fd_);
    errno = saved;
    ThrowErrno("Cannot lock " + path);
  }
}

// Closing the descriptor releases the lock.
FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tolvan

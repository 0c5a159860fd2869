#include "os/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvan {

namespace {

// A second name of another file (a hard link) is no file of its own either.
bool OwnRegularFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

}  // namespace

void KeepNewFilesPrivate() {
  ::umask(077);
}

bool MakePrivateRegularFile(const std::string& path) {
  // Nothing else is opened, so a device is never touched; the second look is at what was
  // opened (O_NOFOLLOW: a link put there meanwhile is refused, O_NONBLOCK: so is a pipe).
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !OwnRegularFile(st)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool regular = ::fstat(fd, &st) == 0 && OwnRegularFile(st);
  const bool made = regular && ::fchmod(fd, 0600) == 0;
  ::close(fd);
  return made;
}

}  // namespace tolvan

// Whole-file rewrites and whole-record appends: a crash, a full disk or a second node never
// leaves half of a file or half of a record behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "os/failure.h"
#include "os/files.h"

namespace tolvan {
namespace {

// Writes all of `bytes`, retrying short writes; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes, size_t& written) {
  written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The rewritten file keeps the old file's permissions; a new one gets the usual 0666 less
// the umask (mkstemp alone would leave 0600).
mode_t ModeFor(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncDirectory(const std::string& path) {
  int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename is already done
  ::close(fd);
}

[[noreturn]] void FailTemp(int fd, const std::string& temp, const std::string& path) {
  int saved = errno;
  if (fd >= 0) ::close(fd);
  ::unlink(temp.c_str());
  errno = saved;
  ThrowErrno("Cannot write " + path);
}

// A file that root rewrites for another account (tolvan-admin setup on a packaged board)
// stays that account's; for anyone else this keeps what they may keep and ignores the rest.
void KeepOwner(int fd, const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
}

void ReplaceFile(const std::string& path, std::string_view contents, mode_t mode) {
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) ThrowErrno("Cannot write " + path);
  KeepOwner(fd, path);
  size_t written = 0;
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, contents, written) || ::fsync(fd) != 0) {
    FailTemp(fd, temp, path);
  }
  if (::close(fd) != 0) FailTemp(-1, temp, path);
  if (::rename(temp.c_str(), path.c_str()) != 0) FailTemp(-1, temp, path);
  SyncDirectory(path);
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view contents) {
  ReplaceFile(path, contents, ModeFor(path));
}

// The temporary file is 0600 from its creation, so the contents are never readable by others.
void WritePrivateFile(const std::string& path, std::string_view contents) {
  ReplaceFile(path, contents, 0600);
}

void AppendRecord(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) ThrowErrno("Cannot append to " + path);
  size_t written = 0;
  if (!WriteAll(fd, bytes, written)) {
    int saved = errno;
    // Take back a partial record unless another writer has appended after it since.
    off_t end = ::lseek(fd, 0, SEEK_CUR);
    struct stat st;
    if (written > 0 && end >= 0 && ::fstat(fd, &st) == 0 && st.st_size == end) {
      if (::ftruncate(fd, end - static_cast<off_t>(written)) != 0) saved = errno;
    }
    ::close(fd);
    errno = saved;
    ThrowErrno("Cannot append to " + path);
  }
  if (::close(fd) != 0) ThrowErrno("Cannot append to " + path);
}

}  // namespace tolvan

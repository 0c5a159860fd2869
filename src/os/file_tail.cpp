/*
 * Reads bounded pieces of a file at explicit offsets, opening and closing a descriptor within each
 * call so nothing carries over. The tail read loops until its window is full, while the other two
 * take one successful pread. Interrupted reads are retried.
 */
#include "os/file_tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "os/failure.h"

namespace tolvan {

std::string ReadFileTail(const std::string& path, size_t maxBytes, int64_t& length) {
  length = -1;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return "";
  }
  length = st.st_size;
  // With 1000 bytes and a limit of 100, want is 100 and reading starts at offset 900; a shorter
  // file is taken whole.
  size_t want =
      static_cast<size_t>(st.st_size) < maxBytes ? static_cast<size_t>(st.st_size) : maxBytes;
  std::string bytes(want, '\0');
  size_t got = 0;
  while (got < want) {
    ssize_t n =
        ::pread(fd, bytes.data() + got, want - got, static_cast<off_t>(st.st_size - want + got));
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      // The end coming early, because the file shrank, or a read error keeps what was already
      // read.
      break;
    }
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

std::optional<std::string> ReadFileStart(const std::string& path, size_t maxBytes, bool& whole) {
  whole = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // One byte more than wanted tells whether there is more.
  std::string bytes(maxBytes + 1, '\0');
  ssize_t n;
  do {
    n = ::pread(fd, bytes.data(), bytes.size(), 0);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n < 0) return std::nullopt;
  // With a limit of 10, getting 11 bytes means more follows, and the extra byte is cut off.
  whole = static_cast<size_t>(n) <= maxBytes;
  bytes.resize(std::min(static_cast<size_t>(n), maxBytes));
  return bytes;
}

std::string ReadFileFrom(const std::string& path, int64_t offset, size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string bytes(maxBytes, '\0');
  ssize_t n;
  do {
    n = ::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  // A failed read and an offset past the end both give empty text.
  bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return bytes;
}

}  // namespace tolvan

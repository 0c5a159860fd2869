#include "ftn/packet_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "ftn/checksum.h"

namespace ftn {

namespace {

// What the buffer holds before it goes to the file: parts of a megabyte cost the kernel far
// less per byte, to take in and to start writing, than parts of a quarter of one.
constexpr size_t kSpillBytes = 1024 * 1024;

}  // namespace

PacketFile::PacketFile(PacketFile&& other) noexcept
    : folder_(std::move(other.folder_)), path_(std::move(other.path_)),
      buffer_(std::move(other.buffer_)), fd_(other.fd_), written_(other.written_) {
  other.fd_ = -1;
}

PacketFile::~PacketFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(path_.c_str());
}

void PacketFile::Open() {
  // Names from the time of day, the next free one.
  for (uint32_t stamp = static_cast<uint32_t>(std::time(nullptr));; ++stamp) {
    path_ = folder_ + "/" + Hex8(stamp) + ".pkt";
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ >= 0) break;
    if (errno != EEXIST)
      throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
  }
  buffer_.reserve(kSpillBytes * 2);
}

std::string& PacketFile::Bytes() {
  if (fd_ < 0) Open();
  return buffer_;
}

void PacketFile::WriteOut() {
  // Blocks taken for the whole part at once cost less than one by one as the pages come; where
  // the file system cannot, the write takes them as usual (and says when there are none).
  if (!buffer_.empty())
    ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, written_, static_cast<off_t>(buffer_.size()));
  for (size_t done = 0; done < buffer_.size();) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw std::runtime_error("cannot write " + path_ + ": " +
                               std::strerror(n < 0 ? errno : ENOSPC));
    done += static_cast<size_t>(n);
  }
  // The disk writes what is out while the rest is made; the sync at the end waits for less.
  ::sync_file_range(fd_, written_, static_cast<off_t>(buffer_.size()), SYNC_FILE_RANGE_WRITE);
  written_ += static_cast<off_t>(buffer_.size());
  buffer_.clear();
}

void PacketFile::Spill() {
  if (buffer_.size() >= kSpillBytes) WriteOut();
}

std::string PacketFile::Finish() {
  WriteOut();
  if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
    fd_ = -1;
    ::unlink(path_.c_str());
    throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
  }
  fd_ = -1;
  return path_;
}

}  // namespace ftn

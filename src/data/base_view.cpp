#include "data/base_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tolvan {

namespace {

int64_t ModifiedNs(const struct stat& st) {
  return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

// Reads `length` bytes at `offset` onto the end of `into`; false when they cannot be read.
bool ReadAt(int fd, off_t offset, size_t length, std::string& into) {
  size_t start = into.size();
  into.resize(start + length);
  size_t got = 0;
  while (got < length) {
    ssize_t n =
        ::pread(fd, into.data() + start + got, length - got, offset + static_cast<off_t>(got));
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      into.resize(start + got);
      return false;
    }
  }
  return true;
}

}  // namespace

BaseView::~BaseView() {
  Close();
}

void BaseView::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  modifiedNs_ = 0;
  data_.clear();
  spans_.clear();
  damagedAt_.reset();
}

bool BaseView::Reload() {
  Close();
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    Close();
    return false;
  }
  size_ = st.st_size;
  modifiedNs_ = ModifiedNs(st);
  ReadAt(fd_, 0, static_cast<size_t>(size_), data_);
  IndexFrom(0);
  return true;
}

// The file grew: what was read before must still be there, as it is after appends.
bool BaseView::ReadMore(off_t size) {
  std::string edge;
  if (size_ > 0 && (!ReadAt(fd_, size_ - 1, 1, edge) || edge[0] != data_.back())) return false;
  if (!ReadAt(fd_, size_, static_cast<size_t>(size - size_), data_)) return false;
  size_ = size;
  size_t resume = damagedAt_ ? *damagedAt_ : (spans_.empty() ? 0 : spans_.back().end);
  damagedAt_.reset();
  IndexFrom(resume);
  return true;
}

void BaseView::IndexFrom(size_t offset) {
  std::optional<size_t> damaged;
  auto more = IndexRecords(std::string_view(data_).substr(offset), &damaged);
  for (RecordSpan span : more) spans_.push_back({span.start + offset, span.end + offset});
  if (damaged) damagedAt_ = *damaged + offset;
}

bool BaseView::Refresh() {
  if (fd_ < 0) return Reload();
  struct stat st;
  // A purge renames a new file over this one: the open file then has no name left.
  if (::fstat(fd_, &st) != 0 || st.st_nlink == 0 || st.st_size < size_) return Reload();
  if (st.st_size == size_) {
    if (ModifiedNs(st) == modifiedNs_) return true;
    return Reload();
  }
  modifiedNs_ = ModifiedNs(st);
  return ReadMore(st.st_size) || Reload();
}

MessageRecord BaseView::Record(size_t k) const {
  MessageRecord record;
  size_t pos = spans_.at(k).start;
  ParseMessageRecord(data_, pos, record);
  return record;
}

}  // namespace tolvan

/*
 * Keeps a message file's bytes and record offsets in memory, rereading them when device, inode,
 * size or modification time differ.
 */
#include "messages/base_view.h"

#include <sys/stat.h>

#include "platform/files.h"

namespace tolvan {

bool BaseView::Refresh() {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) {
    // The empty identity has size -1, which no existing file matches, so a file that reappears is
    // reread.
    identity_ = {};
    data_.clear();
    spans_.clear();
    damagedAt_.reset();
    return false;
  }
  Identity now{st.st_dev, st.st_ino, st.st_size,
               int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
  if (now == identity_) return true;
  identity_ = now;
  data_ = ReadFile(path_);
  damagedAt_.reset();
  spans_ = IndexRecords(data_, &damagedAt_);
  return true;
}

MessageRecord BaseView::Record(size_t k) const {
  MessageRecord record;
  size_t pos = spans_.at(k).start;
  ParseMessageRecord(data_, pos, record);
  return record;
}

}  // namespace tolvan

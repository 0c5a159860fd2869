#pragma once
// A message file held open for reading: its bytes and the offsets of its records, read once
// and read again only when the file on disk has changed (another node posted or purged), so
// that stepping through a base costs one record each time, not a rescan of the file.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "messages/message_record.h"

namespace tolvan {

class BaseView {
 public:
  explicit BaseView(std::string path) : path_(std::move(path)) {}

  // Looks at the file and rereads it when it changed. False when it does not exist.
  bool Refresh();
  size_t Count() const { return spans_.size(); }
  // Record k (0-based) of the last refresh.
  MessageRecord Record(size_t k) const;
  // Where a damaged tail starts (nothing from there on is a record), if the file has one.
  std::optional<size_t> DamagedAt() const { return damagedAt_; }
  const std::string& Path() const { return path_; }

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    int64_t modifiedNs = 0;
    bool operator==(const Identity&) const = default;
  };

  std::string path_;
  Identity identity_;
  std::string data_;
  std::vector<RecordSpan> spans_;
  std::optional<size_t> damagedAt_;
};

}  // namespace tolvan

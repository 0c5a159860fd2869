#pragma once
// A message file held open for reading: its bytes and the offsets of its records, read once.
// Before each message the reader asks whether the file changed: posts by other nodes only
// add to its end, which is read on its own; a purge replaces the file, which is read anew.
// Stepping through a base so costs one record each time, not a rescan of the file.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/message_record.h"

namespace tolvan {

class BaseView {
 public:
  explicit BaseView(std::string path) : path_(std::move(path)) {}
  ~BaseView();
  BaseView(const BaseView&) = delete;
  BaseView& operator=(const BaseView&) = delete;

  // Looks at the file and rereads what changed. False when it does not exist.
  bool Refresh();
  size_t Count() const { return spans_.size(); }
  // Record k (0-based) of the last refresh.
  MessageRecord Record(size_t k) const;
  // Where a damaged tail starts (nothing from there on is a record), if the file has one.
  std::optional<size_t> DamagedAt() const { return damagedAt_; }

 private:
  void Close();
  bool Reload();
  bool ReadMore(off_t size);
  void IndexFrom(size_t offset);

  std::string path_;
  int fd_ = -1;
  off_t size_ = 0;
  int64_t modifiedNs_ = 0;
  std::string data_;
  std::vector<RecordSpan> spans_;
  std::optional<size_t> damagedAt_;
};

}  // namespace tolvan

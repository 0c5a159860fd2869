/*
 * Hands out one line per call as a view into the caller's data, which must outlive it.
 */
#include "data/data_lines.h"

namespace tolvan {

bool DataLines::Next(std::string_view& line) {
  if (pos_ >= data_.size()) return false;
  size_t end = data_.find_first_of("\r\n", pos_);
  if (end == std::string_view::npos) {
    line = data_.substr(pos_);
    pos_ = data_.size();
    return true;
  }
  line = data_.substr(pos_, end - pos_);
  pos_ = end + 1;
  // For "A\r\nB" the first call leaves the offset at 3.
  if (data_[end] == '\r' && pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  return true;
}

}  // namespace tolvan

#pragma once
// Splits the bytes of a data file into lines the way the system reads them: a line ends at
// CR (a following LF is part of the line end) or at a lone LF.
#include <string_view>

namespace tolvan {

class DataLines {
 public:
  explicit DataLines(std::string_view data) : data_(data) {}
  // The next line; false at the end of the data.
  bool Next(std::string_view& line);
  // Bytes taken so far, line ends included.
  size_t Offset() const { return pos_; }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

}  // namespace tolvan

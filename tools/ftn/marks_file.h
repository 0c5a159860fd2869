#pragma once
// ftn\marks.dat: where each networked base was scanned to, lines "TAG MARK" (the hash of the
// last record sent, or "-" for a base that was empty); a later line for a tag counts over an
// earlier one. A scan appends the marks it moved, one append and no new file, and the file
// is rewritten whole only once it holds many lines a tag no longer needs. After a power cut a
// mark may stand where it stood before, and the next scan sends again what the uplink then
// drops as dupes: only the packet itself is synced to disk.
#include <map>
#include <string>

namespace ftn {

inline constexpr const char* kEmptyMark = "-";

using Marks = std::map<std::string, std::string>;

struct MarksFile {
  Marks marks;
  size_t lines = 0;
};

MarksFile ReadMarks(const std::string& path);

// Records the marks of `now` that differ from `read`.
void UpdateMarks(const std::string& path, const MarksFile& read, const Marks& now);

}  // namespace ftn

#pragma once
// <homeDir>\text\bbslist.txt: records of three lines (number, software, information),
// appended by callers; empty lines before a record are skipped.
#include <optional>
#include <string>

#include "config/board_files.h"
#include "os/files.h"

namespace tolvan {

struct BbsEntry {
  std::string number;       // up to 12 characters, upper case
  std::string software;     // up to 8
  std::string information;  // up to 47
};

std::string BbsListPath(const BoardFiles& node);
// The next record; nothing at the end of the file (a record cut short ends the list).
std::optional<BbsEntry> NextBbsEntry(LineReader& reader);
// Appends the entry as one whole record under the lock, on a line of its own even when the
// file's last line has no line end.
void AppendBbsEntry(const BoardFiles& node, const BbsEntry& entry);

}  // namespace tolvan

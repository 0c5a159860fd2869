#pragma once
// The area table areas.dat (five lines per area, in the working directory) and where an
// area's list and files are.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/board_files.h"
#include "node/current_area.h"

namespace tolvan {

struct AreaTable {
  std::vector<FileArea> areas;
  bool damaged = false;  // the file ended inside a record
};

// Empty lines where a record's first line is expected are skipped.
AreaTable ParseAreaTable(std::string_view data);

// The table as far as it is whole (a cut-off record is logged); nothing when areas.dat
// cannot be read.
std::optional<std::vector<FileArea>> ReadAreaTable(BoardFiles& node);

// The five lines of every area, CR LF ended.
std::string AreaTableBytes(const std::vector<FileArea>& areas);
// Reads areas.dat under its lock, lets `change` edit the areas and replaces the file whole.
// Throws std::system_error when the file cannot be read or written.
void ChangeAreaTable(const BoardFiles& node,
                     const std::function<void(std::vector<FileArea>&)>& change);

// The first record whose number is `number`.
const FileArea* FindArea(const std::vector<FileArea>& areas, int number);

bool AreaOpenTo(int securityLevel, const FileArea& area);

// <homeDir>\data\<listStem>.dat
std::string AreaListPath(const BoardFiles& node, const FileArea& area);
// The area's directory on disk: an absolute path as it stands, otherwise below homeDir.
std::string AreaDirectory(const BoardFiles& node, const FileArea& area);

}  // namespace tolvan

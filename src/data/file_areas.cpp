/*
 * Reads and rewrites the area table, five lines to an area, and works out where an area's list and
 * files lie. ParseAreaTable does the splitting for both ReadAreaTable, which logs a cut-off
 * record, and ChangeAreaTable, which edits the table under its lock.
 */
#include "data/file_areas.h"

#include <system_error>

#include "data/data_lines.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kAreaLines = 5;

int NumberOf(std::string_view text) {
  return static_cast<int>(ParseNumber(text));
}

}  // namespace

AreaTable ParseAreaTable(std::string_view data) {
  AreaTable table;
  DataLines lines(data);
  std::string_view line;
  for (;;) {
    // Empty lines are skipped only here, between records; inside a record an empty line is a field
    // with no text.
    do {
      if (!lines.Next(line)) return table;
    } while (line.empty());
    std::string_view field[kAreaLines];
    field[0] = line;
    for (int i = 1; i < kAreaLines; ++i) {
      if (!lines.Next(field[i])) {
        table.damaged = true;
        return table;
      }
    }
    table.areas.push_back(FileArea{NumberOf(field[0]), std::string(field[1]), std::string(field[2]),
                                   std::string(field[3]), NumberOf(field[4])});
  }
}

std::optional<std::vector<FileArea>> ReadAreaTable(BoardFiles& node) {
  std::string data;
  // An unreadable file gives nothing, while an empty one gives a table without areas.
  try {
    data = ReadFile(node.WorkPath("areas.dat"));
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  AreaTable table = ParseAreaTable(data);
  if (table.damaged)
    node.WriteLog("[**] areas.dat Ends Inside A Record - Read " +
                  std::to_string(table.areas.size()) + " Areas [**]");
  // A member is not moved from on its own in a return; without std::move the areas would be
  // copied.
  return std::move(table.areas);
}

std::string AreaTableBytes(const std::vector<FileArea>& areas) {
  std::vector<std::string> lines;
  for (const FileArea& a : areas)
    lines.insert(lines.end(), {std::to_string(a.number), a.name, a.listStem, a.directory,
                               std::to_string(a.minLevel)});
  return CrLfLines(lines);
}

void ChangeAreaTable(const BoardFiles& node,
                     const std::function<void(std::vector<FileArea>&)>& change) {
  const std::string path = node.WorkPath("areas.dat");
  FileLock lock(path);
  // Only whole records reach `change`, so a cut-off one at the end is gone after the rewrite.
  std::vector<FileArea> areas = ParseAreaTable(ReadFile(path)).areas;
  change(areas);
  WriteFileAtomic(path, AreaTableBytes(areas));
}

// The pointer leads into `areas` and holds only until that vector is changed or destroyed.
const FileArea* FindArea(const std::vector<FileArea>& areas, int number) {
  for (const FileArea& a : areas)
    if (a.number == number) return &a;
  return nullptr;
}

bool AreaOpenTo(int securityLevel, const FileArea& area) {
  return area.minLevel <= securityLevel;
}

std::string AreaListPath(const BoardFiles& node, const FileArea& area) {
  return node.HomePath("\\data\\" + area.listStem + ".dat");
}

std::string AreaDirectory(const BoardFiles& node, const FileArea& area) {
  std::string dir = area.directory;
  // Done before the test below, so a leading backslash also marks an absolute path.
  // "files\general" becomes "files/general" under the home directory.
  for (char& c : dir)
    if (c == '\\') c = '/';
  if (dir.starts_with('/')) return ResolvePath("/", dir.substr(1));
  return node.HomePath(dir);
}

}  // namespace tolvan

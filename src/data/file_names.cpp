/*
 * Decides whether a name may be listed and finds the area that already lists it. The name is split
 * at its first dot, both parts are held to a length and a character set, and the stem is matched
 * against the DOS devices. The lookup goes through the area table and reads one list after
 * another, stopping at the first match.
 */
#include "data/file_names.h"

#include <array>

#include "data/file_areas.h"
#include "data/file_list.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

constexpr std::string_view kMarks = "!#$%&'()-@^_`{}~";
constexpr std::array<std::string_view, 5> kDevices = {"CON", "AUX", "PRN", "NUL", "CLOCK$"};

bool NameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kMarks.find(c) != std::string_view::npos;
}

bool Part(std::string_view part, size_t longest) {
  if (part.empty() || part.size() > longest) return false;
  for (char c : part)
    if (!NameCharacter(c)) return false;
  return true;
}

bool DeviceName(std::string_view stem) {
  const std::string upper = ToUpper(stem);
  for (std::string_view device : kDevices)
    if (upper == device) return true;
  // COM1-COM9, LPT1-LPT9, and the five-letter Gate names the log-on refuses too
  return (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT"))) ||
         (upper.size() == 5 && upper.starts_with("GATE"));
}

}  // namespace

bool IsListableFileName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  if (!Part(stem, 8) || DeviceName(stem)) return false;
  if (dot == std::string_view::npos) return true;
  // A second dot lands in this part and is no name character, so A.B.C is refused; so is "A.",
  // whose extension is empty.
  return Part(name.substr(dot + 1), 3);
}

std::optional<int> AreaListing(BoardFiles& node, const std::string& name) {
  const std::string wanted = ToUpper(name);
  // With no area table to read the loop runs over nothing and the name counts as unlisted.
  for (const FileArea& area : ReadAreaTable(node).value_or(std::vector<FileArea>{})) {
    std::optional<FileList> list = ReadFileList(node, AreaListPath(node, area));
    if (!list) continue;
    for (const FileRecord& record : list->records)
      if (ToUpper(record.fileName) == wanted) return area.number;
  }
  return std::nullopt;
}

}  // namespace tolvan

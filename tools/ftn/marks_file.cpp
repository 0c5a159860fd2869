/*
 * Loads the scan marks into a map and writes back those that changed. The caller hands the result
 * of ReadMarks to UpdateMarks unaltered, since both the comparison and the choice between append
 * and rewrite rest on it.
 */
#include "ftn/marks_file.h"

#include <vector>

#include "os/files.h"

namespace ftn {

namespace {

// The file is rewritten when it holds this many times the lines its marks need.
constexpr size_t kCompactFactor = 8;

}  // namespace

MarksFile ReadMarks(const std::string& path) {
  MarksFile file;
  auto reader = tolvan::LineReader::TryOpen(path);
  if (!reader) return file;
  for (std::string line; reader->Next(line);) {
    size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    file.marks[line.substr(0, blank)] = line.substr(blank + 1);
    ++file.lines;
  }
  return file;
}

void UpdateMarks(const std::string& path, const MarksFile& read, const Marks& now) {
  std::vector<std::string> moved;
  for (const auto& [tag, mark] : now) {
    auto was = read.marks.find(tag);
    if (was == read.marks.end() || was->second != mark) moved.push_back(tag + " " + mark);
  }
  if (moved.empty()) return;
  // With 10 tags the limit is 8 * 11 = 88 lines; beyond that the file is rewritten with the tags
  // of `now` alone.
  if (read.lines + moved.size() <= kCompactFactor * (now.size() + 1)) {
    tolvan::AppendRecord(path, tolvan::CrLfLines(moved));
    return;
  }
  std::vector<std::string> lines;
  for (const auto& [tag, mark] : now) lines.push_back(tag + " " + mark);
  tolvan::WriteFileAtomic(path, tolvan::CrLfLines(lines));
}

}  // namespace ftn

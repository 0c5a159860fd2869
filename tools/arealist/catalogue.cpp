/*
 * Builds arealist.txt, a text list of a board's files by area. WriteCatalogue calls ReadBoard for
 * the settings, areas and lists, then CatalogueLines for the text, and writes it once all is read.
 * Index i ties lists[i] to areas[i] throughout. Missing configuration or a missing areas.dat
 * throws, while a missing or damaged list is passed to `warn` and the catalogue goes on with what
 * was read.
 */
#include "arealist/catalogue.h"

#include <cctype>
#include <stdexcept>
#include <system_error>

#include "os/failure.h"
#include "os/files.h"

namespace arealist {

namespace {

using tolvan::LineReader;

constexpr size_t kZone = 14;  // the second column starts at 15, the third at 29
constexpr size_t kNameWidth = 12;
constexpr size_t kSizeWidth = 8;
constexpr size_t kDescriptionWidth = 55;
constexpr int kAreaLines = 5;
constexpr int kRecordLines = 7;

// Cuts to `cut` and pads to 14, so a name of 12 characters is still followed by two blanks.
std::string Zone(std::string text, size_t cut) {
  text = text.substr(0, cut);
  text.resize(kZone, ' ');
  return text;
}

LineReader Open(const std::string& path, const std::string& what) {
  std::optional<LineReader> reader = LineReader::TryOpen(path);
  if (!reader) throw std::runtime_error("cannot open " + what + " (" + path + ")");
  return std::move(*reader);
}

// The lines of a small configuration file, at least `count` of them.
std::vector<std::string> FirstLines(const std::string& path, const std::string& what, int count) {
  LineReader reader = Open(path, what);
  std::vector<std::string> lines;
  std::string line;
  while (static_cast<int>(lines.size()) < count && reader.Next(line)) lines.push_back(line);
  if (static_cast<int>(lines.size()) < count)
    throw std::runtime_error(what + " has fewer than " + std::to_string(count) + " lines");
  return lines;
}

int Level(const std::string& text) {
  return static_cast<int>(tolvan::ParseNumber(text));
}

// The home directory as the node takes it: absolute as it stands, a DOS drive path for the
// board it runs in, otherwise below the working directory.
std::string HomeDir(const std::string& dir, const std::string& homeDir) {
  // An empty entry means the board's own directory; "C:\BBS" gives it too.
  if (homeDir.empty()) return dir;
  if (homeDir[0] == '/') return homeDir;
  if (homeDir.size() >= 2 && std::isalpha(static_cast<unsigned char>(homeDir[0])) &&
      homeDir[1] == ':')
    return dir;
  return tolvan::ResolvePath(dir, homeDir);
}

// `progress` may be empty, but `warn` is called without a test, so the caller must give one.
std::vector<Area> ReadAreas(const std::string& path, const Warn& warn, const Progress& progress) {
  LineReader reader = Open(path, "areas.dat");
  std::vector<Area> areas;
  std::string field[kAreaLines];
  for (;;) {
    int got = 0;
    while (got < kAreaLines && reader.Next(field[got])) ++got;
    if (progress) progress();
    // No line at all is the clean end; one to four lines are a broken record, which is dropped
    // with a warning.
    if (got == 0) return areas;
    if (got < kAreaLines) {
      warn("areas.dat ends inside a record; the areas before it are listed");
      return areas;
    }
    areas.push_back(Area{field[1], field[2], Level(field[4])});
  }
}

std::vector<File> ReadList(const std::string& path, const Area& area, const Warn& warn) {
  std::optional<LineReader> reader = LineReader::TryOpen(path);
  if (!reader) {
    warn("the list of " + area.name + " (" + path + ") is missing; the area is listed empty");
    return {};
  }
  std::vector<File> files;
  std::string field[kRecordLines];
  for (;;) {
    int got = 0;
    while (got < kRecordLines && reader->Next(field[got])) ++got;
    if (got == 0) return files;
    // Each record must end in a line holding just the byte A7. Without it the lines may be out of
    // step, so reading stops and keeps the records before: a fault in the third record leaves two.
    if (got < kRecordLines || field[kRecordLines - 1] != "\xA7") {
      warn("the list " + path + " is damaged after " + std::to_string(files.size()) +
           " records; the rest is left out");
      return files;
    }
    // Of the seven lines the first three are used, the third ahead of the second.
    files.push_back(File{field[0], field[2], field[1]});
  }
}

}  // namespace

std::vector<std::string> CatalogueLines(const Settings& settings, const std::vector<Area>& areas,
                                        const std::vector<std::vector<File>>& lists) {
  std::vector<std::string> lines{"-=> " + settings.heading1 + "   " + settings.heading2 + " <=-"};
  int64_t total = 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    if (areas[i].level > settings.highestLevel) continue;
    lines.insert(lines.end(), {"", std::string(79, '='), areas[i].name, std::string(79, '=')});
    // Fewer lists than areas is allowed: such an area keeps its heading and shows no files.
    if (i >= lists.size()) continue;
    for (const File& f : lists[i]) {
      lines.push_back(Zone(f.fileName, kNameWidth) + Zone(f.size, kSizeWidth) +
                      f.description.substr(0, kDescriptionWidth));
      ++total;
    }
  }
  lines.insert(lines.end(), {"", std::string(75, '='),
                             "Total Files = " + tolvan::NumberField(total), std::string(75, '=')});
  return lines;
}

Board ReadBoard(const std::string& dir, const Warn& warn, const Progress& progress) {
  Board board;
  std::vector<std::string> cnf =
      FirstLines(tolvan::ResolvePath(dir, "arealist.cnf"), "arealist.cnf", 3);
  board.settings = Settings{cnf[0], cnf[1], Level(cnf[2])};
  // The home directory is the fourth line, hence index 3 and a minimum of four lines.
  std::string home =
      HomeDir(dir, FirstLines(tolvan::ResolvePath(dir, "tolvan.cnf"), "tolvan.cnf", 4)[3]);
  board.areas = ReadAreas(tolvan::ResolvePath(dir, "areas.dat"), warn, progress);
  for (const Area& area : board.areas) {
    if (area.level > board.settings.highestLevel) {
      // The empty list keeps the indexes in step; the area's own file is not opened.
      board.lists.emplace_back();
      continue;
    }
    std::string list = tolvan::ResolvePath(home, "data\\" + area.listStem + ".dat");
    board.lists.push_back(ReadList(list, area, warn));
  }
  return board;
}

int WriteCatalogue(const std::string& dir, const Warn& warn, const Progress& progress) {
  Board board = ReadBoard(dir, warn, progress);
  std::vector<std::string> lines = CatalogueLines(board.settings, board.areas, board.lists);
  // Written after all reading is done, so a failure while reading leaves an earlier arealist.txt
  // in place.
  tolvan::WriteFileAtomic(tolvan::ResolvePath(dir, "arealist.txt"), tolvan::CrLfLines(lines));
  int total = 0;
  // Counts the same areas CatalogueLines prints, so the result matches its "Total Files".
  for (size_t i = 0; i < board.areas.size(); ++i)
    if (board.areas[i].level <= board.settings.highestLevel)
      total += static_cast<int>(board.lists[i].size());
  return total;
}

}  // namespace arealist

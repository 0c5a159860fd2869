#pragma once
// The all-files catalogue: every file of every area up to a level, in one text file.
#include <functional>
#include <string>
#include <vector>

namespace arealist {

struct Area {
  std::string name;
  std::string listStem;
  int level = 0;
};

struct File {
  std::string fileName;
  std::string size;  // number text as stored
  std::string description;
};

struct Settings {
  std::string heading1;
  std::string heading2;
  int highestLevel = 0;
};

// The catalogue's lines from the heading to the total; `lists[i]` holds the files of
// `areas[i]` (only areas up to the level are written).
std::vector<std::string> CatalogueLines(const Settings& settings, const std::vector<Area>& areas,
                                        const std::vector<std::vector<File>>& lists);

// Where the problems met while reading go (missing lists, damaged records), and a call for
// every area record read and one more at the end of areas.dat.
using Warn = std::function<void(const std::string& message)>;
using Progress = std::function<void()>;

// Reads arealist.cnf, tolvan.cnf, areas.dat and the included areas' lists in `dir`. Throws
// std::runtime_error with a message for the sysop when a file it needs is missing or short.
struct Board {
  Settings settings;
  std::vector<Area> areas;
  std::vector<std::vector<File>> lists;
};
Board ReadBoard(const std::string& dir, const Warn& warn, const Progress& progress = {});

// Writes arealist.txt in `dir` as a whole (the old one stays until the new one is complete);
// returns the number of files listed.
int WriteCatalogue(const std::string& dir, const Warn& warn, const Progress& progress = {});

}  // namespace arealist

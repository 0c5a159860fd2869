#pragma once
// The file part of the call's state: the area the caller is in and its file count.
#include <string>

namespace tolvan {

// One five-line record of areas.dat.
struct FileArea {
  int number = 0;
  std::string name;       // may hold | colour codes
  std::string listStem;   // <homeDir>\data\<listStem>.dat
  std::string directory;  // where the area's files are, below homeDir unless absolute
  int minLevel = 0;
};

struct CurrentArea {
  int areaNumber = 0;  // 0 outside the file section
  FileArea area;
  std::string fileCountText = " 0";
  bool newScanning = false;
};

}  // namespace tolvan

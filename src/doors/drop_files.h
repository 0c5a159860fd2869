#pragma once
// The four drop files that tell an external program about the caller and the line:
// DORINFO1.DEF, userinfo.txt, door.sys and CALLINFO.BBS, written to the home directory.
// door.sys carries the password typed at log-on, so all four are readable by the board's
// account only and are removed when the program returns.
#include <string>
#include <vector>

#include "node/node.h"

namespace tolvan {

// Everything the files are made of.
struct DropFileValues {
  std::string bbsName;
  std::string sysopName;
  std::string comPort;
  std::string portLocked;
  std::string lockedPort;
  std::string connectSpeed;
  bool localMode = false;
  bool ansi = false;
  int minutesLeft = 0;
  std::string userName;
  std::string cityState;
  std::string securityLevel;  // as stored
  std::string userNumber;
  std::string phone;
  double downloadBytes = 0;
  std::string logonPassword;
  std::string timeFirst;   // CALLINFO.BBS line 10
  std::string timeSecond;  // line 11, the clock read again
};

struct DropFile {
  std::string name;
  std::vector<std::string> lines;
};

// The four files in the order they are written.
std::vector<DropFile> DropFileContents(const DropFileValues& values);
DropFileValues DropFileValuesOf(Node& node);

// Writes the four files, showing a progress word for each that is erased again. A file that
// cannot be written throws (the error trap ends the call) and leaves none of them behind.
void WriteDropFiles(Node& node);
void RemoveDropFiles(Node& node);

// Removes the drop files when the program's run is over, however it ends.
struct DropFilesScope {
  explicit DropFilesScope(Node& n) : node(n) {}
  ~DropFilesScope() { RemoveDropFiles(node); }
  DropFilesScope(const DropFilesScope&) = delete;
  DropFilesScope& operator=(const DropFilesScope&) = delete;
  Node& node;
};

}  // namespace tolvan

#pragma once
// The drop files that tell an external program about the caller and the line: DORINFO1.DEF,
// userinfo.txt, door.sys, CALLINFO.BBS and DOOR32.SYS in the node's own folder node<n>/ of
// the home directory, and the 52-line DOOR.SYS in its subfolder door/ (a case-insensitive
// lookup would take it for the short door.sys beside it). CALLINFO.BBS carries the password
// typed at log-on, so all of them are readable by the board's account only, and the node
// removes its own when the program returns; other nodes' files are never touched.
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

  // For DOOR32.SYS and DOOR.SYS.
  std::string nodeNumber;
  std::string versionText;
  std::string realName;
  std::string birthDate;     // as stored, mm-dd-yyyy
  std::string lastCallDate;  // as stored, mm-dd-yyyy
  std::string eventTime;     // hh:mm
  std::string callTime;      // hh:mm of this log-on
  bool errorCorrected = false;
  bool dosLine = false;  // the program talks to COM1 (a DOS door), not to its stdin and stdout
  double uploadFiles = 0;
  double downloadFiles = 0;
  double uploadBytes = 0;
};

struct DropFile {
  std::string name;
  std::vector<std::string> lines;
};

// The four classic files in the order they are written.
std::vector<DropFile> DropFileContents(const DropFileValues& values);
// DOOR32.SYS (11 lines) and the 52-line DOOR.SYS; `name` is the path in the node's folder.
std::vector<DropFile> NewerDropFileContents(const DropFileValues& values);
DropFileValues DropFileValuesOf(Node& node);

// The node's own folder for its drop files (node<n>/ in the home directory).
std::string DropFolder(const Node& node);
// Where `fileName` (one of the names above, any letter case; "DOOR.SYS" in capitals is the
// 52-line file) is written; the folder of the short door.sys when the name is unknown.
std::string DropFilePath(const Node& node, const std::string& fileName);

// What tells a program where the files are: "TOLVAN_DROPDIR=" the node's folder and
// "TOLVAN_DROPFILE=" the file `fileName`, both from the root.
std::vector<std::string> DropFileEnvironment(const Node& node, const std::string& fileName);

// Writes all the files, showing a progress word for each of the four classic ones that is
// erased again. `dosLine`: the program is a DOS door on COM1. A file that cannot be written
// throws (the error trap ends the call) and leaves none of them behind.
void WriteDropFiles(Node& node, bool dosLine = false);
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

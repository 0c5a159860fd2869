#pragma once
// The node's command line: NODE<n>, a trailing RING1/RING2 or /H, a leading speed, or
// exactly "Local". Options starting with "--" are the program's own and are removed first.
#include <string>
#include <vector>

namespace tolvan {

struct CommandLine {
  std::string text;        // the system's command line, words joined by blanks
  std::string nodeId = "1";
  int ringBackKind = 0;    // 0 off, 1 or 2
  bool noHangUp = false;
  std::string forcedSpeed; // "9600", "2400", "1200", "300" or empty
  bool local = false;
  bool headless = false;   // --headless
  bool help = false;       // --help
  bool version = false;    // --version
  bool newBoard = false;   // --new-board DIR (or --new-board=DIR): make a board and end
  std::string newBoardDir;
  // --bbs-name, --sysop-name, --sysop-password-file: what --new-board would otherwise ask.
  std::string newBoardName;
  std::string newBoardSysop;
  std::string newBoardPasswordFile;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace tolvan

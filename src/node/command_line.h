#pragma once
// The node's command line: NODE<n>, a trailing RING1/RING2 or /H, a leading speed, or
// exactly "Local". Options starting with "--" are the program's own and are removed first.
#include <string>
#include <vector>

namespace tolvan {

// Node numbers run from 1 to kMaxNodeNumber, written without leading zeros; each has its
// node<n>.cnf (tolvan.cnf for node 1) and its COM<n> line in system.cnf.
inline constexpr int kMaxNodeNumber = 999;

// The node number `id` names (1 to kMaxNodeNumber, plain decimal), or 0 when it names none.
int NodeNumber(const std::string& id);

struct CommandLine {
  std::string text;        // the system's command line, words joined by blanks
  std::string nodeId = "1";
  int ringBackKind = 0;    // 0 off, 1 or 2
  bool noHangUp = false;
  std::string forcedSpeed; // "9600", "2400", "1200", "300" or empty
  bool local = false;
  bool headless = false;   // --headless
  bool noBrokerStart = false;  // --no-broker-start: the service manager starts the broker
  bool help = false;       // --help
  bool version = false;    // --version
  bool newBoard = false;   // --new-board DIR (or --new-board=DIR): make a board and end
  std::string newBoardDir;
  // --bbs-name, --sysop-name, --sysop-password-file: what --new-board would otherwise ask.
  std::string newBoardName;
  std::string newBoardSysop;
  std::string newBoardPasswordFile;
  std::string error;  // why the line names no node the program can run as; empty when fine
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace tolvan

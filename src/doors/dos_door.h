#pragma once
// A DOS door: its program runs in DOSBox without a window, its folder mounted as drive C:, a
// folder holding only the drop file it reads as D:, the board's own DOS programs as E:, and the
// caller on COM1 (DOSBox's null-modem port, connected to a loopback socket that the node
// relays to the caller's line).
#include "config/door_config.h"
#include "doors/line_handover.h"
#include "node/node.h"

namespace tolvan {

// The board's own DOS programs: the FOSSIL driver and the step that empties COM1.
inline constexpr const char* kFossilProgram = "FOSSIL.COM";
inline constexpr const char* kDrainProgram = "COMDRAIN.COM";

struct DosBoxRun {
  std::string doorFolder;      // C:
  std::string dropFolder;      // D:
  std::string programsFolder;  // E:, the board's own DOS programs; empty when there are none
  std::string command;         // what runs on C:
  bool fossil = true;          // the FOSSIL driver is loaded first
  std::string cycles = "3000";
  int port = 0;                // COM1's loopback TCP port
};

// The DOSBox configuration for one run: COM1 to 127.0.0.1:`port`, the drives, the FOSSIL
// driver, the command (CALLed, so that a batch file returns), the step that lets COM1 send
// its last bytes, then DOSBox ends. The interpreting CPU core, as the recompiler needs memory
// both writable and executable, which the service unit forbids. Empty when a folder or the
// command holds a character that the configuration cannot carry (a quote or a line end).
std::string DosBoxConfig(const DosBoxRun& run);

// Whether the program a DOS command starts is in the door's folder: the command's first
// word, as named or with .COM, .EXE or .BAT, in any letter case.
bool DosProgramPresent(const std::string& folder, const std::string& command);

// Runs the door with the drop files already written; Missing when DOSBox, the door's folder
// or its program is not there.
ProgramResult RunDosDoor(Node& node, const DoorEntry& door);

}  // namespace tolvan

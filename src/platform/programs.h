#pragma once
// Starting external programs: argument vectors (no shell), looked up in the board's bin/
// folder; the sysop's command files through /bin/sh; the caller's line relayed to programs
// that talk to the caller.
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/line.h"

namespace tolvan {

struct ProgramContext {
  std::string homeDir;  // working directory restored afterwards; bin/ lives here
  std::string node;     // node number
  std::string port;     // port name, e.g. COM1
  std::string speed;    // connect speed text
  Console* console = nullptr;  // suspended while the program runs, resumed afterwards
  bool takesTerminal = false;  // the program uses the sysop's terminal (shell, editor)
  // The relayed program talks CP437 text (a door), not a transfer protocol: a UTF-8 caller
  // gets its output translated. Transfers leave it false and pass 8-bit clean.
  bool talksText = false;
};

// Runs `argv[0]` from <homeDir>/bin (or an absolute path) with the rest as arguments and
// waits. With `relay` set, the program's stdin/stdout are the caller's line: bytes are copied
// both ways (8-bit clean, line transparent) until it ends; carrier loss ends the program.
// Returns the exit status, or -1 when the program does not exist or cannot start.
int RunProgram(const ProgramContext& ctx, const std::vector<std::string>& argv,
               Line* relay = nullptr);

// Runs a sysop command file through /bin/sh (the system's command interpreter).
int RunCommandFile(const ProgramContext& ctx, const std::string& name, Line* relay = nullptr);

// The environment given to every program: TOLVAN_NODE, TOLVAN_PORT, TOLVAN_SPEED,
// TOLVAN_HOME.
std::vector<std::string> ProgramEnvironment(const ProgramContext& ctx);

}  // namespace tolvan

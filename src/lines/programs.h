#pragma once
// Starting external programs: argument vectors (no shell), looked up in the board's bin/
// folder; the sysop's command files through /bin/sh; the caller's line relayed to programs
// that talk to the caller.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lines/line.h"
#include "os/program_watch.h"

namespace tolvan {

struct ProgramContext {
  std::string homeDir;  // working directory restored afterwards; bin/ lives here
  std::string startDir;  // where the program starts when not in homeDir
  std::string node;     // node number
  std::string port;     // port name, e.g. COM1
  std::string speed;    // connect speed text
  std::string charset = "cp437";  // "utf8" when the caller's terminal decodes UTF-8
  // The node's console, suspended while a program has the sysop's terminal and resumed
  // afterwards; consoleOnTerminal tells whether it draws on that terminal (not headless).
  std::function<void()> suspendConsole;
  std::function<void()> resumeConsole;
  bool consoleOnTerminal = false;
  bool takesTerminal = false;  // the program uses the sysop's terminal (shell, editor)
  std::string terminalNotice;  // printed on the sysop's terminal once it is handed over

  // The relayed program talks CP437 text (a door), not a transfer protocol: a UTF-8 caller
  // gets its output translated. Transfers leave it false and pass 8-bit clean.
  bool talksText = false;
  // A program on the caller's line is ended when this passes (MonotonicMs; 0 for no limit):
  // the end of the caller's time.
  long long deadlineMs = 0;
  // A relayed transfer is ended when it stands still this long (0 for never): see
  // RelayLimits.
  int idleMs = 0;
  // Told when the node ends a program on the caller's line (hang-up, time up, stand-still).
  std::function<void(const std::string&)> log;
  // Shown what a relayed program sends the caller, so the sysop's screen follows the call.
  std::function<void(std::string_view)> mirror;
  // More "NAME=value" entries for the program's environment (where its drop files are).
  std::vector<std::string> extraEnvironment;
};

struct ProgramResult {
  int status = -1;  // exit status as RunProgram gives it
  ProgramEnd end = ProgramEnd::Missing;
  // For the caller when it did not run: why, where the door's error notice would not say.
  std::string notice{};
};

// Runs `argv[0]` from <homeDir>/bin (or an absolute path) with the rest as arguments and
// waits. With `relay` set, the program's stdin/stdout are the caller's line: bytes are copied
// both ways (8-bit clean, line transparent) until it ends; carrier loss or the deadline ends
// the program (see RunOnLine). Returns the exit status, or -1 when the program does not
// exist or cannot start.
int RunProgram(const ProgramContext& ctx, const std::vector<std::string>& argv,
               Line* relay = nullptr);

// Runs a program that talks to the caller on `line` and tells how it ended. Its stdin and
// stdout are, in this order of preference: the open device of a serial line; the device
// opened afresh for it when the node has released (closed) a serial line; otherwise the
// line relayed by the node. It runs in a process group of its own, which the node ends (a
// hang-up signal, then a kill after a short grace) when the carrier drops or
// ctx.deadlineMs passes, and which it cleans up after the program when it ends by itself.
ProgramResult RunOnLine(const ProgramContext& ctx, const std::vector<std::string>& argv,
                        Line& line);

// Runs a program that talks to the caller over a TCP connection it opens to `listenFd` (a
// loopback socket the node listens on) rather than over its standard input and output, as
// DOSBox's null-modem serial port does: the node relays that connection to `line`, with the
// limits and the process group of RunOnLine. Until the program connects nothing is relayed;
// a program that ends without connecting counts as ended by itself.
ProgramResult RunOnLineBySocket(const ProgramContext& ctx, const std::vector<std::string>& argv,
                                Line& line, int listenFd);

// Whether `name` names a program RunProgram would start.
bool ProgramInstalled(const ProgramContext& ctx, const std::string& name);

// Runs a sysop command file through /bin/sh (the system's command interpreter).
int RunCommandFile(const ProgramContext& ctx, const std::string& name, Line* relay = nullptr);

// The environment given to every program: TOLVAN_NODE, TOLVAN_PORT, TOLVAN_SPEED,
// TOLVAN_HOME, TOLVAN_CHARSET, TOLVAN_PROGRAMS (the folder of the running program, where
// the board's own programs are installed beside it), and ctx.extraEnvironment.
std::vector<std::string> ProgramEnvironment(const ProgramContext& ctx);

// The folder of the running program (empty when unknown): the board's own programs are
// installed beside it, its share/ folder (board template, web page) beside that.
std::string ProgramFolder();

// The installed folder share/tolvan/`name` beside ProgramFolder() when it holds `marker`,
// else `fallback` (the source or build tree's own).
std::string InstalledFolder(const std::string& name, const std::string& marker,
                            const std::string& fallback);

}  // namespace tolvan

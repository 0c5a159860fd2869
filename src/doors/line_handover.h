#pragma once
// Handing the serial line to an external program that talks to the caller, and taking it
// back afterwards.
#include <string>
#include <vector>

#include "node/node.h"

namespace tolvan {

// Keeps connectSpeed as the saved speed and closes the port for the program.
void ReleaseLine(Node& node);
// Opens the port again as the call was answered (the port name and the saved speed, or
// lockedPort when the port is locked), then two empty lines.
void RetakeLine(Node& node);

// The port text RetakeLine opens, without the settings after the speed.
std::string RetakePortText(const Config& config, const std::string& savedSpeed);

// Releases the line, runs `argv` from bin/ with the caller's line as its standard input and
// output (the sysop's terminal in a local call), and retakes the line. The program is ended
// at the end of the caller's time or at the daily event, whichever comes first, or when the
// node is told to stop (StopSignalScope). After a hang-up the
// line is marked lost, so nothing more is sent to it. Why the node ended the program is for
// EndCallAfter to log, after the caller's own log lines.
// `environment`: more "NAME=value" entries for the program. `listenFd` >= 0: the program
// reaches the caller by connecting to that loopback socket instead (RunOnLineBySocket).
// With `talksText` cleared the program gets the line untranslated (TOLVAN_CHARSET tells it
// the caller's charset): a program that both talks and runs transfers translates its own text.
struct LineProgram {
  std::vector<std::string> environment;
  int listenFd = -1;
  bool talksText = true;
};
ProgramResult RunWithLine(Node& node, const std::vector<std::string>& argv,
                          const LineProgram& how = {});

// Relays the caller's line to `socket`, a connection the node made to another host for a door,
// until the far side closes it, with the limits of RunWithLine (the caller of it holds the
// StopSignalScope); then two empty lines. The line stays the node's: nothing is released.
ProgramResult RelayWithLine(Node& node, int socket);

// Logs why the node ended `program` and goes on to the end of the call when it was ended for
// the caller's hang-up, time, the daily event or the node's stop (SIGTERM or SIGINT while it
// ran: the call ends as at a hang-up, and the node after it); returns otherwise.
void EndCallAfter(Node& node, const std::string& program, ProgramEnd end);

}  // namespace tolvan

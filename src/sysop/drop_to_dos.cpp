#include "sysop/drop_to_dos.h"

#include "doors/line_handover.h"
#include "io/input.h"
#include "io/modem_line.h"
#include "io/output.h"
#include "lines/programs.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kPasswordLength = 30;
constexpr const char* kNotice = "Type 'EXIT' To Return..";

// The shell is closed without a password, and a sysop calling in must also have passed the
// system password at this log-on.
bool ShellOpen(const Node& node) {
  if (node.config.dosPassword.empty()) return false;
  return node.call.localMode || node.call.systemPasswordGiven;
}

// Asks until the password matches; false when the sysop gives up with an empty entry.
// Attempts are logged, the typed text never.
bool PasswordGiven(Node& node) {
  CallState& call = node.call;
  for (;;) {
    call.noLineEnd = true;
    PrintCoded(node, "|5Enter [|6Drop To Dos Password|5]: |1");
    call.inputUpperCase = true;
    call.inputMasked = true;
    call.inputMaxLength = kPasswordLength;
    ReadLine(node);
    call.inputMasked = false;
    if (call.lineBuffer.empty()) return false;
    const bool right = call.lineBuffer == node.config.dosPassword;
    call.lineBuffer.clear();
    if (right) return true;
    node.WriteLog(">> Wrong Drop To DOS Password Entered <<");
  }
}

// DROPDOSR through the command interpreter with the caller's line as its terminal; the
// sysop's screen follows the session. The port is given up for the time and opened again
// as the call was answered.
ProgramResult RunRemoteShell(Node& node) {
  ProgramContext context = MakeProgramContext(node);
  context.mirror = [&node](std::string_view bytes) {
    node.localAnsi.Feed(bytes);
    node.console.Refresh();
  };
  const std::string file = node.HomePath("\\bin\\DROPDOSR");
  ProgramResult result;
  if (!FileExists(file)) return result;
  ReleaseLine(node);
  result = RunOnLine(context, {"/bin/sh", file}, node.line);
  if (result.end == ProgramEnd::CarrierLost) node.call.lineLost = true;
  ReopenPort(node, RetakePortText(node.config, node.call.savedSpeed));
  return result;
}

// The exit status, or -1 when the shell could not be started.
int RunShell(Node& node) {
  if (!node.call.localMode) {
    const ProgramResult result = RunRemoteShell(node);
    EndCallAfter(node, "DROPDOSR", result.end);
    return result.end == ProgramEnd::Missing ? -1 : result.status;
  }
  ProgramContext context = MakeProgramContext(node);
  context.takesTerminal = true;
  context.terminalNotice = kNotice;
  return RunCommandFile(context, "DROPDOSL");
}

}  // namespace

void DropToDos(Node& node) {
  CallState& call = node.call;
  call.noLineEnd = false;
  LineEnd(node);
  if (!ShellOpen(node)) {
    node.WriteLog(">> Drop To DOS Refused: The Shell Is Closed <<");
    PrintCoded(node, "|4[The Shell Is Closed On This Board]");
    return;
  }
  if (!PasswordGiven(node)) return;
  node.WriteLog(">> Dropped To DOS At [" + node.clock.TimeText() + "] <<");
  ClearScreen(node);
  SetColour(node, "32");
  call.noLineEnd = false;
  PrintPlain(node, kNotice);
  const int status = RunShell(node);
  LineEnd(node);
  if (status < 0) {
    node.WriteLog(">> The Shell Could Not Be Started <<");
    PrintCoded(node, "|4[The Shell Could Not Be Started]");
    LineEnd(node);
  }
  node.WriteLog(">> Returned From DOS [" + node.clock.TimeText() + "] <<");
}

}  // namespace tolvan

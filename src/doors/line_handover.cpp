#include "doors/line_handover.h"

#include "io/input.h"
#include "io/output.h"
#include "modem/modem_line.h"
#include "users/time_limit.h"

namespace tolvan {

// In a local call nobody is on the port, so it stays as it is.
void ReleaseLine(Node& node) {
  node.call.savedSpeed = node.call.connectSpeed;
  if (!node.call.localMode && node.line.IsOpen()) node.line.Close();
}

void RetakeLine(Node& node) {
  if (!node.call.localMode) ReopenPort(node, RetakePortText(node.config, node.call.savedSpeed));
  LineEnd(node);
  LineEnd(node);
}

std::string RetakePortText(const Config& config, const std::string& savedSpeed) {
  if (IsOn(config.portLocked)) return config.lockedPort;
  return config.PortName() + ":" + savedSpeed;
}

// Programs start in homeDir and the node's own working directory never changes, so there is
// nothing to change back afterwards.
ProgramResult RunWithLine(Node& node, const std::vector<std::string>& argv) {
  ProgramContext context = MakeProgramContext(node);
  context.log = nullptr;
  context.mirror = [&node](std::string_view bytes) {
    node.localAnsi.SetTvx(false);
    node.localAnsi.Feed(bytes);
    node.console.Refresh();
  };
  ReleaseLine(node);
  ProgramResult result;
  if (node.call.localMode) {
    context.takesTerminal = true;
    result.status = RunProgram(context, argv);
    result.end = result.status < 0 ? ProgramEnd::Missing : ProgramEnd::Exited;
  } else {
    result = RunOnLine(context, argv, node.line);
  }
  if (result.end == ProgramEnd::CarrierLost) node.call.lineLost = true;
  RetakeLine(node);
  return result;
}

void EndCallAfter(Node& node, const std::string& program, ProgramEnd end) {
  std::string note = ProgramEndNote(program, end);
  if (!note.empty()) node.WriteLog(note);
  if (end == ProgramEnd::CarrierLost) CheckCarrier(node);
  if (end == ProgramEnd::TimeUp) {
    node.call.minutesLeft = 0;
    CheckTimeLimit(node);
  }
}

}  // namespace tolvan

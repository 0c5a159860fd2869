#include "io/display.h"
#include "io/input.h"
#include "io/output.h"
#include "lines/programs.h"
#include "node/node_files.h"

namespace tolvan {

namespace {

constexpr int kGuardMs = 3000;
constexpr const char* kRule = "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4";

// The time used is saved with the caller's extension; without a caller there is none.
void SaveCallerTime(Node& node) {
  if (!node.call.userLoaded) return;
  node.ext.lastCallDate = node.clock.DateText();
  node.Run(node.hooks.saveExtension);
}

// Runs the sysop's after-call program, then recycles, runs the event or ends the program.
[[noreturn]] void FinishCall(Node& node) {
  // The console is drawn only at key polls: the last words of the call (the carrier-loss
  // notice) must be up before the after-call program runs, and sent to the caller.
  node.line.Flush();
  node.console.Refresh();
  if (IsOn(node.config.logoffEvent)) {
    RunProgram(MakeProgramContext(node), {"LOGOFF"});
  }
  throw CallOver{IsOn(node.config.exitAfterCall), node.call.eventDue};
}

}  // namespace

void DisconnectModem(Node& node) {
  if (node.call.localMode) return;
  // A network line has no modem to talk to: the call is dropped at once, so the node is
  // free for its next caller without the guard times.
  if (node.line.DropCaller()) return;
  node.clock.Pause(kGuardMs);
  SendToCaller(node, "\x01\x01\x01");  // the escape character the modem is set up with (S2=1)
  node.clock.Pause(kGuardMs);
  SendToCaller(node, "ATH0\r");
}

void TerminateCall(Node& node) {
  node.call.activity = "Termination";
  node.WriteLog("---------> Caller Terminated At " + node.clock.TimeText() + " <---------");
  SaveCallerTime(node);
  ShowScreen(node, node.call.kicked ? "KICKOFF" : "TIMEDOUT");
  if (!node.call.noHangUp) {
    DisconnectModem(node);
    node.log.Close();
  }
  // Who's online must not list a caller who was timed out or kicked off.
  DeleteNodeFile(node);
  FinishCall(node);
}

void HangUp(Node& node) {
  node.call.activity = "Hangup";
  node.WriteLog(std::string("[") + kRule + "> Call Ended At " + node.clock.TimeText() + " - " +
                node.clock.DateText() + " <" + kRule + "]");
  SaveCallerTime(node);
  if (!node.call.noHangUp) DisconnectModem(node);
  node.log.Close();
  DeleteNodeFile(node);
  FinishCall(node);
}

}  // namespace tolvan

#pragma once
// One Node object owns the per-node state: the platform pieces it was given, the call state,
// the loaded user, the configuration and the open log. Subsystems are free functions taking
// the node (or the pieces they need) by reference; there are no other globals.
#include <functional>
#include <map>
#include <string>

#include "config/board_files.h"
#include "console/console.h"
#include "lines/line.h"
#include "lines/programs.h"
#include "node/call_state.h"
#include "node/command_line.h"
#include "node/flow.h"
#include "node/user_record.h"
#include "text/ansi_interpreter.h"

namespace tolvan {

class Node;
using NodeAction = std::function<void(Node&)>;

// Operations that the terminal engine calls but later subsystems provide; main wires them.
// An empty hook does nothing.
struct Hooks {
  NodeAction checkTimeLimit;  // every key poll while timeLimitOn
  NodeAction consoleMenu;     // F1
  NodeAction toggleChat;      // F6
  NodeAction sysopWindow;     // F8
  NodeAction shell;           // F9
  NodeAction chat;            // F10
  NodeAction saveExtension;   // the caller's extension record, at every end of a call
  NodeAction runDailyEvent;   // after a call ended for the event
  NodeAction showNotes;       // while a menu prompt waits: messages from the other nodes

  // Main-menu commands that are not menus of their own (the menus are places).
  NodeAction page;               // C: page the sysop
  NodeAction writeMail;          // E: write an e-mail
  NodeAction noteToSysop;        // N: an e-mail to sysopName
  NodeAction systemInformation;  // I: the system information screen
  NodeAction talk;               // T: talking to the callers on the other nodes

  NodeAction messageNetwork;  // the message menu's E: the message network program
  NodeAction newUserNote;     // the new user's note to the sysop, after FEEDBACK
};

// The system counters as last read from data/status.dat (texts as stored).
struct SystemStats {
  std::string lastCaller = "[No Information]";
  std::string totalMessages = " [No Information]";
  std::string totalCallers = " [No Information]";
  std::string totalUsers = " [No Information]";
  std::string lastDate;
};

// Ring-back state from the command line; survives modem re-initialisation.
struct RingBack {
  bool on = false;
  int kind = 0;
  int extraRings = 0;
  bool offNextCall = false;
};

class Node : public BoardFiles {
 public:
  Node(Line& line, Console& console, Clock& clock, std::string workDir)
      : BoardFiles(clock, std::move(workDir)), line(line), console(console),
        localAnsi(console.Screen()) {}

  Line& line;
  Console& console;

  CommandLine commandLine;
  SpecialText special;
  CallState call;
  UserRecord user;
  UserExtension ext;
  SystemStats stats;
  RingBack ringBack;
  std::string eventStartedAt;  // "mm-dd-yyyy hh:mm" of the last daily event; survives restarts
  AnsiInterpreter localAnsi;  // the local console stream for screen files

  Hooks hooks;
  std::map<Place, NodeAction> places;  // what the call's dispatcher runs for each place

  const std::string& NodeId() const { return commandLine.nodeId; }
  const Identity& identity() const { return settings.identity; }
  ScreenModel& screen() { return console.Screen(); }

  // Forgets everything of the previous call (state, user, counters).
  void ResetCall();

  // Runs a hook when one is wired.
  void Run(const NodeAction& hook) {
    if (hook) hook(*this);
  }
};

// What an external program is started with: the home directory, the node, port and speed,
// the console to suspend, the end of the caller's time and the node log.
ProgramContext MakeProgramContext(Node& node);

}  // namespace tolvan

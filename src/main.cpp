// The node program: builds the platform pieces, wires the subsystems into the node and runs
// the node's life cycle (start-up, waiting, the call, recycling) under the error trap.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "community/system_stats.h"
#include "community/wire_community.h"
#include "console/console.h"
#include "doors/door_menu.h"
#include "doors/wire_doors.h"
#include "files/wire_files.h"
#include "io/daily_event.h"
#include "io/error_trap.h"
#include "io/input.h"
#include "io/output.h"
#include "lines/call_handover.h"
#include "lines/node_line.h"
#include "lines/port_map_value.h"
#include "logon/logon.h"
#include "mail/wire_mail.h"
#include "menu/main_menu.h"
#include "messages/wire_messages.h"
#include "modem/chat_status.h"
#include "modem/wait_for_call.h"
#include "new_board_command.h"
#include "node/broker_start.h"
#include "node/command_line.h"
#include "node/dispatcher.h"
#include "node/node.h"
#include "node/node_files.h"
#include "node/start_node.h"
#include "os/clock.h"
#include "os/private_files.h"
#include "os/stop_signal.h"
#include "sysop/wire_sysop.h"
#include "text/cp437.h"
#include "users/new_user.h"
#include "users/time_limit.h"
#include "users/user_files.h"

using namespace tolvan;

namespace {

constexpr const char* kUsage =
    "usage: tolvan [NODE<n>] [RING1|RING2|/H] | <speed> | Local  [--headless]\n"
    "              [--no-broker-start]\n"
    "  Run in the board's home directory. NODE2 runs node 2 (node2.cnf), up to NODE999;\n"
    "  RING1/RING2 answer only ring-back calls; /H never hangs up; 9600/2400/1200/300 take\n"
    "  a caller already connected at that speed; Local logs on at the console.\n"
    "  --headless  run without drawing the console (also when there is no terminal)\n"
    "  --no-broker-start  leave the line broker (tolvan-lines) to the service manager;\n"
    "              without it a node of a network line starts one when none serves the board\n"
    "  --version   print the version\n"
    "usage: tolvan --new-board DIR [--bbs-name NAME] [--sysop-name NAME]\n"
    "                              [--sysop-password-file FILE]\n"
    "  makes a board of your own in DIR (new or empty) from the demo board: its names,\n"
    "  new passwords and the sysop's account (asked for when not given)\n";

void WirePlaces(Node& node) {
  node.places[Place::Logon] = LogonSequence;
  node.places[Place::LogonPrompt] = LogonPrompt;
  node.places[Place::NewUser] = NewUserApplication;
  node.places[Place::CompleteLogon] = CompleteLogon;
  node.places[Place::RestOfLogon] = RestOfLogon;
  node.places[Place::InformationMenu] = InformationMenu;
  node.places[Place::MainMenu] = MainMenu;
  node.hooks.checkTimeLimit = CheckTimeLimit;
  node.hooks.saveExtension = SaveExtension;
  node.hooks.runDailyEvent = [](Node& n) { RunDailyEvent(n); };
  node.hooks.toggleChat = [](Node& n) {
    ToggleSysopAvailable(n);
    LoadSysopAvailable(n);
  };
  WireMessages(node);
  WireMail(node);
  WireFiles(node);
  WireDoors(node);
  WireCommunity(node);
  WireSysop(node);
}

// A serial line sends as fast as the device takes bytes, with nothing to gain from holding
// them; a network line costs a system call per send.
GatherLimits GatherLimitsFor(const SystemSettings& settings, const PortLine& port) {
  if (!port.DevicePath().empty()) return {};
  return {static_cast<size_t>(std::max(settings.outputGatherBytes, 0)),
          std::max(settings.outputGatherMs, 0)};
}

// Identity values and platform settings, read again at every start.
void LoadSettings(Node& node, NodeLine& line) {
  PortLine& port = line.port;
  node.settings = LoadSystemSettings(node.workDir);
  node.settings.identity.sysopName = ProperCase(node.settings.identity.sysopName);
  LineOptions options;
  options.connectCode = node.settings.connectCode;
  options.escapeGuardMs = static_cast<int>(node.settings.escapeGuardMs * node.settings.timeScale);
  options.ringIntervalMs = node.settings.ringIntervalMs;
  options.brokerPath = BrokerSocketPath(node.workDir);
  options.nodeId = node.NodeId();
  options.logonIdleSeconds = node.settings.logonIdleSeconds;

  options.homeDir = node.config.homeDir.empty() ? node.workDir : node.config.homeDir;
  options.webFolder = node.settings.webFolder;
  options.bbsName = node.settings.identity.bbsName;
  options.webOrigins = node.settings.webOrigins;
  std::string backend = node.settings.PortBackend(node.config.PortName());
  if (backend.empty()) backend = node.settings.PortBackend("COM1");
  // A port map changed to a value the node cannot serve stops it, as at start: recycling
  // would meet the same value again at once.
  if (std::string bad = PortMapError(node.settings.portMap); !bad.empty())
    throw QuitProgram{2, "tolvan: " + bad, ""};
  const bool starting = !port.HasBackend();
  port.Select(backend, options);
  if (starting) StartBrokerIfNone(node, port.CallersArrive());
  line.gathered.SetLimits(GatherLimitsFor(node.settings, port));
}

// A caller still on the line after an error restart is disconnected rather than left
// talking to the modem initialisation.
void DropStrandedCaller(Node& node) {
  try {
    if (node.call.online && !node.call.localMode && node.line.Carrier()) DisconnectModem(node);
  } catch (...) {
  }
}

enum class Next { Recycle, Event, Exit };

Next AfterCallOver(const CallOver& over) {
  if (over.exitProgram) return Next::Exit;
  return over.runEvent ? Next::Event : Next::Recycle;
}

// One start-up to the end of one call (or of the waiting).
Next RunOnce(Node& node, NodeLine& line, QuitProgram& quit) {
  try {
    try {
      node.settings = LoadSystemSettings(node.workDir);
      StartNode(node);
      DrawConsoleFrame(node);
      LoadConfiguration(node);
      CheckDoorConfig(node);
      LoadSettings(node, line);
      LoadSystemStats(node);
      InitialiseModem(node);
      // The banner leaves a caller at the front door when the matrix is switched on.
      RunCall(node, IsOn(node.config.matrixLogon) ? Place::Matrix : Place::Logon);
      return Next::Recycle;
    } catch (const CallOver& over) {
      return AfterCallOver(over);
    } catch (const RestartNode&) {
      return Next::Recycle;
    } catch (const QuitProgram&) {
      throw;
    } catch (const Enter&) {
      return Next::Recycle;
    } catch (...) {
      auto failure = std::current_exception();
      GeneralErrorTrap(node, ErrorCodeFor(failure));
    }
  } catch (const CallOver& over) {
    return AfterCallOver(over);
  } catch (const RestartNode&) {
    DropStrandedCaller(node);
    return Next::Recycle;
  } catch (const QuitProgram& q) {
    quit = q;
    return Next::Exit;
  } catch (...) {
    DropStrandedCaller(node);
    return Next::Recycle;
  }
  return Next::Recycle;
}

// Whatever ended the pass (a log-off, a time-out, the error trap), nobody is on the node
// now: who's online must not list the last caller. The same holds at the start, after a node
// that was killed during a call.
void ForgetNodeFile(Node& node) {
  try {
    DeleteNodeFile(node);
  } catch (...) {
  }
}

void RunNode(Node& node, NodeLine& line, QuitProgram& quit) {
  ForgetNodeFile(node);
  for (;;) {
    const Next next = RunOnce(node, line, quit);
    ForgetNodeFile(node);
    // Told to stop during a door: its call has ended, and so does the node.
    if (StopSignal() != 0) return;
    switch (next) {
      case Next::Exit:
        return;
      case Next::Event:
        try {
          RunDailyEvent(node);
        } catch (...) {
        }
        break;
      case Next::Recycle:
        break;
    }
    node.log.Close();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine commandLine = ParseCommandLine(args);
  if (commandLine.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (commandLine.version) {
    std::puts("Tolvan 1.3");
    return 0;
  }
  KeepNewFilesPrivate();
  if (commandLine.newBoard) return NewBoardCommand(commandLine);
  if (!commandLine.error.empty()) {
    std::fprintf(stderr, "tolvan: %s\n", commandLine.error.c_str());
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);

  std::string workDir = std::filesystem::current_path().string();
  SystemSettings settings = LoadSystemSettings(workDir);
  if (std::string bad = PortMapError(settings.portMap); !bad.empty()) {
    std::fprintf(stderr, "tolvan: %s\n", bad.c_str());
    return 2;
  }
  auto systemClock = MakeSystemClock(settings.timeScale, settings.clockStart);
  NodeLine line;
  FlushingClock clock(*systemClock, line.gathered);
  QuitProgram quit;
  {
    auto console = MakeConsole(commandLine.headless);
    Node node(line.gathered, *console, clock, workDir);
    node.commandLine = commandLine;
    WirePlaces(node);
    RunNode(node, line, quit);
  }
  // Printed once the console has left the terminal's alternate screen, so they stay.
  if (!quit.farewell.empty()) std::fputs(("\n" + Cp437ToUtf8(quit.farewell)).c_str(), stdout);
  if (!quit.message.empty()) std::fprintf(stderr, "%s\n", quit.message.c_str());
  EndByStopSignal();
  return quit.status;
}

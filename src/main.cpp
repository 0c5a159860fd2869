// The node program: builds the platform pieces, wires the subsystems into the node and runs
// the node's life cycle (start-up, waiting, the call, recycling) under the error trap.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "community/system_stats.h"
#include "community/wire_community.h"
#include "doors/daily_event.h"
#include "doors/wire_doors.h"
#include "files/wire_files.h"
#include "io/input.h"
#include "io/output.h"
#include "mail/wire_mail.h"
#include "menu/main_menu.h"
#include "messages/wire_messages.h"
#include "modem/chat_status.h"
#include "modem/wait_for_call.h"
#include "node/command_line.h"
#include "node/dispatcher.h"
#include "node/node.h"
#include "node/start_node.h"
#include "platform/charset_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/port_line.h"
#include "sysop/error_trap.h"
#include "sysop/wire_sysop.h"
#include "users/logon.h"
#include "users/new_user.h"
#include "users/time_limit.h"
#include "users/user_files.h"

using namespace tolvan;

namespace {

constexpr const char* kUsage =
    "usage: tolvan [NODE<n>] [RING1|RING2|/H] | <speed> | Local  [--headless]\n"
    "  Run in the board's home directory. NODE2 runs node 2 (node2.cnf); RING1/RING2\n"
    "  answer only ring-back calls; /H never hangs up; 9600/2400/1200/300 take a caller\n"
    "  already connected at that speed; Local logs on at the console.\n"
    "  --headless  run without drawing the console (also when there is no terminal)\n"
    "  --version   print the version\n";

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

// The web page's note on the other ways in: the first telnet and SSH lines of the port map.
std::string OtherWaysToCall(const SystemSettings& settings) {
  std::string telnet, ssh;
  for (const auto& [port, value] : settings.portMap) {
    size_t colon = value.rfind(':');
    if (colon == std::string::npos) continue;
    std::string host = value.substr(value.find(':') + 1, colon - value.find(':') - 1);
    if (telnet.empty() && value.starts_with("telnet:"))
      telnet = "telnet " + host + " " + value.substr(colon + 1);
    if (ssh.empty() && value.starts_with("ssh:"))
      ssh = "ssh -p " + value.substr(colon + 1) + " guest@" + host;
  }
  if (!telnet.empty() && !ssh.empty()) return telnet + "  or  " + ssh;
  return telnet + ssh;
}

// Identity values and platform settings, read again at every start.
void LoadSettings(Node& node, PortLine& port) {
  node.settings = LoadSystemSettings(node.workDir);
  node.settings.identity.sysopName = ProperCase(node.settings.identity.sysopName);
  LineOptions options;
  options.connectCode = node.settings.connectCode;
  options.escapeGuardMs = static_cast<int>(node.settings.escapeGuardMs * node.settings.timeScale);
  options.ringIntervalMs = node.settings.ringIntervalMs;
  options.homeDir = node.config.homeDir.empty() ? node.workDir : node.config.homeDir;
  options.webFolder = node.settings.webFolder;
  options.bbsName = node.settings.identity.bbsName;
  options.otherWays = OtherWaysToCall(node.settings);
  std::string backend = node.settings.PortBackend(node.config.PortName());
  if (backend.empty()) backend = node.settings.PortBackend("COM1");
  port.Select(backend, options);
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
Next RunOnce(Node& node, PortLine& port, int& status, std::string& message) {
  try {
    try {
      node.settings = LoadSystemSettings(node.workDir);
      StartNode(node);
      DrawConsoleFrame(node);
      LoadConfiguration(node);
      LoadSettings(node, port);
      LoadSystemStats(node);
      InitialiseModem(node);
      RunCall(node, Place::Logon);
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
  } catch (const QuitProgram& quit) {
    status = quit.status;
    message = quit.message;
    return Next::Exit;
  } catch (...) {
    DropStrandedCaller(node);
    return Next::Recycle;
  }
  return Next::Recycle;
}

int RunNode(Node& node, PortLine& port, std::string& message) {
  int status = 0;
  for (;;) {
    switch (RunOnce(node, port, status, message)) {
      case Next::Exit:
        return status;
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
  std::signal(SIGPIPE, SIG_IGN);

  std::string workDir = std::filesystem::current_path().string();
  SystemSettings settings = LoadSystemSettings(workDir);
  auto clock = MakeSystemClock(settings.timeScale, settings.clockStart);
  PortLine port;
  CharsetLine line(port);
  int status = 0;
  std::string message;
  {
    auto console = MakeConsole(commandLine.headless);
    Node node(line, *console, *clock, workDir);
    node.commandLine = commandLine;
    WirePlaces(node);
    status = RunNode(node, port, message);
  }
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}

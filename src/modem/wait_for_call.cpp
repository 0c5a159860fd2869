#include "modem/wait_for_call.h"

#include <exception>
#include <string>

#include "community/system_stats.h"
#include "console/console.h"
#include "io/daily_event.h"
#include "io/modem_line.h"
#include "modem/answer.h"
#include "modem/chat_status.h"
#include "modem/console_menu.h"
#include "modem/console_screen.h"
#include "sysop/node_log_view.h"

namespace tolvan {

namespace {

// Echo off, numeric replies, DTR ignored, no auto-answer, speaker, extended result codes, a
// 15-second carrier wait and byte 1 as the escape character (the hang-up relies on it).
constexpr const char* kFixedCommands[] = {"ATE0V0", "AT&D0", "ATS0=0M1L1X4V0Q0S7=15S2=1"};
// A node on a network line gets its callers from the board's line broker.
constexpr const char* kNoBroker =
    "-No line broker yet: network callers reach this node once tolvan-lines runs in the "
    "board's home";
// After a failure the modem dialog starts again; the pause keeps a dead port from spinning.
constexpr int kRetryPauseMs = 1000;

enum class Waited { Connected, Reinitialise };

Waited FromAnswer(AnswerOutcome outcome) {
  return outcome == AnswerOutcome::Connected ? Waited::Connected : Waited::Reinitialise;
}

void WriteBootBox(Node& node) {
  node.WriteLog("\xDA\xC4" + std::string(55, '\xCD') + "\xC4\xBF");
  node.WriteLog("\xB3 System Booted/Waiting For Call At " + node.clock.TimeText() + " - " +
                node.clock.DateText() + " \xB3");
  node.WriteLog("\xC0" + std::string(57, '\xC4') + "\xD9");
}

void SendInitCommands(Node& node) {
  for (const char* command : kFixedCommands) SendModemCommand(node, command);
  SendModemCommand(node, node.config.modemInit);
}

void LocalLogon(Node& node) {
  node.call.localMode = true;
  node.call.connectSpeed = "9600";
  node.call.connectSpeedValue = 9600;
  ConnectionBanner(node);
}

// The node log on the console; the waiting console is drawn again afterwards.
void ShowSystemLog(Node& node, int highlight, const std::string& modemReply) {
  BrowseNodeLog(node);
  DrawConsoleFrame(node);
  DrawActiveNodeBox(node);
  DrawConsoleValues(node);
  DrawModemStatusBox(node);
  ShowModemReply(node, modemReply);
  DrawStatusBox(node, kStatusWaiting);
  DrawCommandsBox(node, highlight);
}

[[noreturn]] void Quit(Node& node) {
  node.line.Write("ATS0=0\r");
  DrawClosingBanner(node);
  throw QuitProgram{0, "", ClosingBannerText(node)};
}

// Runs a console command; false when the key names none and the waiting goes on.
bool RunCommand(Node& node, ConsoleCommand command, Waited& result, int highlight,
                const std::string& modemReply) {
  switch (command) {
    case ConsoleCommand::None:
      return false;
    case ConsoleCommand::Answer:
      result = FromAnswer(AnswerCall(node));
      return true;
    case ConsoleCommand::ChatToggle:
      ToggleSysopAvailable(node);
      throw RestartNode{};
    case ConsoleCommand::InitModem:
      node.line.Close();
      result = Waited::Reinitialise;
      return true;
    case ConsoleCommand::LocalLogon:
      LocalLogon(node);
      result = Waited::Connected;
      return true;
    case ConsoleCommand::SystemLog:
      ShowSystemLog(node, highlight, modemReply);
      return false;
    case ConsoleCommand::Quit:
      Quit(node);
    default:
      ConnectAt(node, SpeedOf(command));
      result = Waited::Connected;
      return true;
  }
}

bool IsEnter(const std::string& key) {
  return key == std::string(1, keys::kEnter);
}

// Nothing of the waiting console changes by itself before the next minute, when the event
// time may come: a key or the line wakes the wait sooner.
int IdleWaitMs(Node& node) {
  const std::string time = node.clock.TimeText();
  int second = time.size() >= 8 ? (time[6] - '0') * 10 + (time[7] - '0') : 0;
  if (second < 0 || second > 59) second = 0;
  return (60 - second) * 1000;
}

// The idle loop: the event time, a local key, the modem, in that order.
Waited WaitForCall(Node& node, const std::string& modemReply) {
  int highlight = kFirstItemRow;
  DrawCommandsBox(node, highlight);
  for (;;) {
    if (DailyEventDue(node)) RunDailyEvent(node);
    const std::string key = node.console.ReadKey();
    if (node.line.ByteWaiting()) {
      AnswerOutcome outcome = HandleRing(node);
      if (outcome != AnswerOutcome::BackToWaiting) return FromAnswer(outcome);
      continue;
    }
    if (key.empty()) {
      node.console.Refresh();
      node.line.Wait(IdleWaitMs(node), node.console.InputFd());
      continue;
    }
    if (key == keys::kUp || key == keys::kDown) {
      highlight = MoveHighlight(highlight, key == keys::kUp ? -1 : 1);
      DrawCommandsBox(node, highlight);
      continue;
    }
    const ConsoleCommand command = IsEnter(key) ? CommandForRow(highlight) : CommandForKey(key);
    if (IsEnter(key) && command == ConsoleCommand::InitModem) DrawCommandsBox(node, highlight);
    Waited result;
    if (RunCommand(node, command, result, highlight, modemReply)) return result;
  }
}

// A forced speed on a network line: the caller "already connected" is the next one to
// arrive. No modem dialog runs, so nothing is logged until the caller is online; Escape
// still quits.
void WaitForArrivingCaller(Node& node) {
  DrawActiveNodeBox(node);
  DrawStatusBox(node, kStatusWaiting);
  for (;;) {
    if (DailyEventDue(node)) RunDailyEvent(node);
    if (node.line.TakeCaller()) return;
    if (node.console.ReadKey() == std::string(1, keys::kEscape)) Quit(node);
    node.console.Refresh();
    node.line.Wait(node.settings.pollMs, node.console.InputFd());
  }
}

// One pass from the first step; true once a call is connected and greeted.
bool InitialiseOnce(Node& node) {
  CallState& call = node.call;
  call.activity = "Initialization Of System";
  call.online = false;
  call.localMode = false;
  node.WriteLog("");
  ReopenPort(node, node.config.comPort);

  const CommandLine& cl = node.commandLine;
  node.ringBack.on = cl.ringBackKind != 0;
  node.ringBack.kind = cl.ringBackKind;
  call.noHangUp = cl.noHangUp;
  if (!cl.forcedSpeed.empty()) {
    if (node.line.CallersArrive()) WaitForArrivingCaller(node);
    ConnectAt(node, cl.forcedSpeed);
    return true;
  }
  if (cl.local) {
    LocalLogon(node);
    return true;
  }
  if (node.ringBack.offNextCall) {
    node.ringBack.on = false;
    node.ringBack.offNextCall = false;
  }

  DrawActiveNodeBox(node);
  DrawStatusBox(node, kStatusInitialising);
  // The replies to the last call's escape and ATH0 are still waiting; the Modem Status box
  // shows the initialisation's own.
  DiscardModemInput(node);
  SendInitCommands(node);
  LoadSysopAvailable(node);
  LoadSystemStats(node);
  DrawConsoleValues(node);
  node.WriteLog("% Displayed System Status %");
  WriteBootBox(node);
  if (!node.line.Reachable()) node.WriteLog(kNoBroker);
  DrawModemStatusBox(node);
  const std::string modemReply = "[" + CollectModemReplies(node) + "]";
  ShowModemReply(node, modemReply);
  DrawStatusBox(node, kStatusWaiting);
  return WaitForCall(node, modemReply) == Waited::Connected;
}

}  // namespace

void InitialiseModem(Node& node) {
  for (;;) {
    try {
      if (InitialiseOnce(node)) return;
    } catch (const std::exception&) {
      // Until the caller is online any failure only restarts the modem dialog; from the
      // banner on the error trap takes it.
      if (node.call.online) throw;
      node.clock.Pause(kRetryPauseMs);
    }
  }
}

}  // namespace tolvan

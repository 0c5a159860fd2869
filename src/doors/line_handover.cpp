#include "doors/line_handover.h"

#include <cctype>

#include "io/daily_event.h"
#include "io/input.h"
#include "io/modem_line.h"
#include "io/output.h"
#include "lines/program_relay.h"
#include "os/socket_util.h"
#include "os/stop_signal.h"
#include "users/time_limit.h"

namespace tolvan {

namespace {

constexpr long long kDaySeconds = 24 * 60 * 60;

int Digits(const std::string& text, size_t at) {
  if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
      !std::isdigit(static_cast<unsigned char>(text[at + 1])))
    return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// When the daily event comes (MonotonicMs), so that a program cannot keep a caller on past
// it and make the board miss its event; 0 without a usable event time.
long long EventDeadline(Node& node) {
  const std::string& event = node.config.eventTime;
  const std::string now = node.clock.TimeText();
  int eventHour = Digits(event, 0), eventMinute = Digits(event, 3);
  int hour = Digits(now, 0), minute = Digits(now, 3), second = Digits(now, 6);
  if (eventHour < 0 || eventMinute < 0 || hour < 0 || minute < 0 || second < 0) return 0;
  long long seconds =
      (eventHour * 3600LL + eventMinute * 60) - (hour * 3600LL + minute * 60 + second);
  if (seconds <= 0) seconds += kDaySeconds;
  return MonotonicMs() + seconds * 1000;
}

}  // namespace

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

namespace {

// What a door on the caller's line runs with: the caller's time or the daily event, whichever
// comes first, and the sysop's screen following the call.
ProgramContext DoorContext(Node& node) {
  ProgramContext context = MakeProgramContext(node);
  context.log = nullptr;
  const long long event = EventDeadline(node);
  if (event != 0 && (context.deadlineMs == 0 || event < context.deadlineMs))
    context.deadlineMs = event;
  context.mirror = [&node](std::string_view bytes) {
    node.localAnsi.SetTvx(false);
    node.localAnsi.Feed(bytes);
    node.console.Refresh();
  };
  return context;
}

// A door's text is translated for a UTF-8 caller only while it runs.
struct TextRelayScope {
  explicit TextRelayScope(Line& l) : line(l) { line.SetTextRelay(true); }
  ~TextRelayScope() { line.SetTextRelay(false); }
  Line& line;
};

}  // namespace

// Programs start in homeDir and the node's own working directory never changes, so there is
// nothing to change back afterwards.
ProgramResult RunWithLine(Node& node, const std::vector<std::string>& argv,
                          const LineProgram& how) {
  StopSignalScope stop;
  ProgramContext context = DoorContext(node);
  context.extraEnvironment = how.environment;
  context.talksText = how.talksText;  // doors write CP437 text: a UTF-8 caller gets it translated
  ReleaseLine(node);
  ProgramResult result;
  if (node.call.localMode) {
    context.takesTerminal = true;
    result.status = RunProgram(context, argv);
    result.end = result.status < 0 ? ProgramEnd::Missing : ProgramEnd::Exited;
  } else if (how.listenFd >= 0) {
    result = RunOnLineBySocket(context, argv, node.line, how.listenFd);
  } else {
    result = RunOnLine(context, argv, node.line);
  }
  if (result.end == ProgramEnd::CarrierLost) node.call.lineLost = true;
  RetakeLine(node);
  // A stop that came as the program ended by itself ends the call all the same.
  if (StopSignal() != 0) result.end = ProgramEnd::Stopped;
  return result;
}

ProgramResult RelayWithLine(Node& node, int socket) {
  ProgramContext context = DoorContext(node);
  ProgramResult result{0, ProgramEnd::Exited};
  {
    TextRelayScope text(node.line);
    result.end = RelayConnection(node.line, socket, context.deadlineMs, context.mirror);
  }
  if (result.end == ProgramEnd::CarrierLost) node.call.lineLost = true;
  if (StopSignal() != 0) result.end = ProgramEnd::Stopped;
  LineEnd(node);
  LineEnd(node);
  return result;
}

void EndCallAfter(Node& node, const std::string& program, ProgramEnd end) {
  if (end == ProgramEnd::TimeUp && DailyEventDue(node)) {
    node.WriteLog("[!] Ended Program [" + program + "]: The Daily Event Is Due");
    node.call.timeLimitOn = false;
    EventShutdown(node);
  }
  std::string note = ProgramEndNote(program, end);
  if (!note.empty()) node.WriteLog(note);
  if (end == ProgramEnd::CarrierLost) CheckCarrier(node);
  if (end == ProgramEnd::Stopped) {
    PrintCoded(node, "|4The Board Is Going Down. Please Call Again Later!");
    HangUp(node);
  }
  if (end == ProgramEnd::TimeUp) {
    node.call.minutesLeft = 0;
    CheckTimeLimit(node);
  }
}

}  // namespace tolvan

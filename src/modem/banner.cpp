#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/speaker.h"
#include "io/input.h"
#include "io/output.h"
#include "modem/answer.h"
#include "modem/charset_detect.h"

namespace tolvan {

namespace {

constexpr int kConnectWaitMs = 3000;
constexpr int kCallScrollBottom = 24;
constexpr int kToneRepeats = 5;
constexpr int kTicksMs = 55;  // one clock tick, 1/18.2 second
constexpr int kTonesHz[] = {500, 600, 700, 800, 900, 800, 700, 600, 500};
constexpr int kBoxWidth = 71;

// Five rounds of nine tones at 55 ms each, about 2.5 seconds in all.
void PlayConnectSound(Node& node) {
  for (int i = 0; i < kToneRepeats; ++i)
    for (int hz : kTonesHz) PlayTone(node.clock, node.console, hz, kTicksMs);
}

// Other keys are read and dropped, so nothing typed early reaches the next prompt ahead of Enter.
void WaitForEnter(Node& node) {
  do {
    ReadKey(node);
  } while (node.call.lastKey != std::string(1, keys::kEnter));
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

std::string Border(char left, char right) {
  return std::string(1, left) + '\xCD' + std::string(kBoxWidth, '\xC4') + '\xCD' + right;
}

// The text must fit in kBoxWidth, as a negative half would turn into a huge size_t. The 29
// characters of the board's title get (71 - 29) / 2 = 21 spaces before them and 21 after, and the
// borders bring the row to 75 columns, the same as Border.
std::string CentredInBox(const std::string& text) {
  std::string inner(static_cast<size_t>((kBoxWidth - static_cast<int>(text.size())) / 2), ' ');
  inner += text;
  inner.resize(kBoxWidth, ' ');
  return "\xB3 " + inner + " \xB3";
}

void PrintConnectBox(Node& node) {
  const std::string& speed = node.call.connectSpeed;
  SetColour(node, "37");
  PrintPlain(node, Border('\xC9', '\xBB'));
  PrintPlain(node, CentredInBox("Tolvan! Bulletin Board System"));
  PrintPlain(node, "\xB3 Node ID# " + node.NodeId() + " Is Active And Running  /  " + speed +
                       " Baud.  Line ID# " + node.identity().bbsPhone + " \xB3");
  PrintPlain(node, Border('\xC8', '\xBC'));
  if (IsOn(node.config.portLocked)) {
    const std::string& locked = node.config.lockedPort;
    // A locked port of "COM1:9600" is shown as "9600"; a name of four characters or fewer is shown
    // whole.
    std::string lastFour = locked.size() > 4 ? locked.substr(locked.size() - 4) : locked;
    PrintPlain(node, std::string(22, ' ') + "-*[ " + lastFour + " Port Lockin ]*-");
  }
}

// Who called, and how: for the sysop and for tools that read the log.
void LogCallerLine(Node& node) {
  const LinePeer peer = node.line.Peer();
  static const std::pair<const char*, const char*> kKinds[] = {
      {"telnet", "Telnet"}, {"raw", "Raw TCP"}, {"rlogin", "RLogin"}, {"ssh", "SSH"}, {"web", "Web"}, {"serial", "Serial"}};
  std::string kind = peer.lineKind;
  for (const auto& [name, shown] : kKinds)
    if (peer.lineKind == name) kind = shown;
  if (kind.empty() && peer.address.empty()) return;
  node.WriteLog("-Line: " + (kind.empty() ? std::string("Unknown") : kind) + " From " +
                (peer.address.empty() ? std::string("Unknown") : peer.address));
}

}  // namespace

void ConnectionBanner(Node& node) {
  CallState& call = node.call;
  // The wait lets a real modem settle; a network caller sees the banner at once.
  if (!call.localMode && !node.line.CallersArrive()) node.clock.Pause(kConnectWaitMs);
  call.activity = "Connection Logon";
  call.graphicsAllowed = true;
  call.online = true;
  node.screen().SetScrollBottom(kCallScrollBottom);
  SetLocalColour(node, 7, 0);
  node.WriteLog(">*> Caller Online :" + call.connectSpeed + ": [" + node.clock.TimeText() + "/" +
                node.clock.DateText() + "] <*<");
  if (!call.localMode) LogCallerLine(node);
  node.screen().Clear();
  // The charset probe waits for the terminal behind the banner, whose text shows the same in
  // either charset, so every caller sees it at once; only a board name with other characters
  // waits for the answer.
  bool probe = !DecideCharsetAtOnce(node);
  if (IsOn(node.config.connectSound)) PlayConnectSound(node);

  call.noLineEnd = false;
  PrintPlain(node, "");
  PrintCentred(node, "(Connected At [" + call.connectSpeed + "] To Tolvan! v1.3)");
  if (call.errorCorrected) PrintCentred(node, "(Modem Error Correction Detected)");
  const std::string welcome =
      "(Welcome To " + node.identity().bbsName + " [Node #" + node.NodeId() + "])";
  if (probe && !IsAscii(welcome)) {
    ProbeCharset(node);  // an Enter typed before the prompt is no answer to it
    probe = false;
  }
  PrintCentred(node, welcome);
  PrintPlain(node, "");
  call.noLineEnd = true;
  PrintCentred(node, "...[Hit Enter]...");
  call.noLineEnd = false;
  const bool entered = probe && ProbeCharset(node);
  if (!entered) WaitForEnter(node);
  // The matrix front door takes over here when it is switched on.
  if (IsOn(node.config.matrixLogon)) return;

  ClearScreen(node);
  PrintConnectBox(node);
  PrintPlain(node, "");
}

}  // namespace tolvan

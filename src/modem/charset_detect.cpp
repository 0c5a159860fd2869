#include "modem/charset_detect.h"

#include <algorithm>
#include <string>

#include "io/output.h"
#include "modem/cursor_report.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

constexpr const char* kCursorRequest = "\x1b[6n";
constexpr const char* kProbe = "\xC3\xA9";  // e acute: one column in UTF-8, two in CP437

// Terminal types of programs made for boards, which show CP437 whatever the locale.
constexpr const char* kCp437Terminals[] = {"syncterm", "netrunner", "magiterm", "qodem",
                                           "cterm",    "ansi-bbs",  "pcansi",   "ansi"};

bool IsCp437Terminal(const std::string& type) {
  const std::string t = ToLower(type);
  return std::any_of(std::begin(kCp437Terminals), std::end(kCp437Terminals),
                     [&](const char* known) { return t.rfind(known, 0) == 0; });
}

void Decide(Node& node, bool utf8, const char* how) {
  node.line.SetUtf8(utf8);
  node.call.charsetFound = std::string(utf8 ? "UTF-8" : "CP437") + " (" + how + ")";
}

// True when the probe character moved the cursor by one column. The probe is erased by
// putting the cursor back where it was and blanking the rest of the row.
bool ProbeUtf8(Node& node, const CursorReport& before, bool& entered) {
  SendToCaller(node, std::string(kProbe) + kCursorRequest);
  CursorReport after;
  bool answered =
      AwaitCursorReport(node, node.clock.NowMs() + node.settings.detectMs, after, &entered);
  SendToCaller(
      node, "\x1b[" + std::to_string(before.row) + ";" + std::to_string(before.column) + "H\x1b[K");
  return answered && after.row == before.row && after.column == before.column + 1;
}

}  // namespace

bool DecideCharsetAtOnce(Node& node) {
  node.line.SetUtf8(false);
  const LinePeer peer = node.line.Peer();
  if (!peer.userName.empty()) {
    std::string terminal = peer.terminalType.empty() ? "no pty" : peer.terminalType;
    if (peer.columns > 0)
      terminal += " " + std::to_string(peer.columns) + "x" + std::to_string(peer.rows);
    node.WriteLog("-SSH User: " + peer.userName + " (" + terminal + ")");
  }
  if (node.call.localMode) return true;
  const std::string& setting = node.settings.callerCharset;
  // The web page's terminal decodes UTF-8 whatever the setting says.
  if (peer.utf8Terminal)
    Decide(node, true, "Web Terminal");
  else if (setting == "utf8")
    Decide(node, true, "Forced");
  else if (setting == "cp437")
    Decide(node, false, "Forced");
  else if (IsCp437Terminal(peer.terminalType))
    Decide(node, false, "Terminal Type");
  else
    return false;
  return true;
}

bool ProbeCharset(Node& node) {
  bool entered = false;
  SendToCaller(node, kCursorRequest);
  CursorReport before;
  if (!AwaitCursorReport(node, node.clock.NowMs() + node.settings.detectMs, before, &entered))
    Decide(node, false, "No Cursor Report");
  // The telnet terminal type may only have come while the request was answered.
  else if (IsCp437Terminal(node.line.Peer().terminalType))
    Decide(node, false, "Terminal Type");
  else
    Decide(node, ProbeUtf8(node, before, entered), "Detected");
  return entered;
}

}  // namespace tolvan

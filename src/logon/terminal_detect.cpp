// The start of the log-on: find out whether the caller's terminal shows ANSI or TVX (or ask),
// then the welcome screen.
#include <string>

#include "io/display.h"
#include "io/input.h"
#include "io/output.h"
#include "logon/logon.h"
#include "modem/cursor_report.h"

namespace tolvan {

namespace {

constexpr char kCtrlC = 3;

// Blanks the last `count` characters on both screens.
void EraseChars(Node& node, int count) {
  for (int i = 0; i < count; ++i) {
    SendToCaller(node, "\b \b");
    WriteLocal(node, "\b \b");
  }
}

void ShowEnabled(Node& node, const char* what) {
  node.call.noLineEnd = true;
  SetColour(node, "37");
  PrintPlain(node, "[");
  SetColour(node, "31");
  PrintPlain(node, what);
  SetColour(node, "37");
  node.call.noLineEnd = false;
  PrintPlain(node, "]");
}

bool ProbeAnsi(Node& node) {
  if (node.call.localMode) return true;
  SendToCaller(node, "\x1b[6n");
  // Only a real report counts: an Enter typed meanwhile is no answer.
  CursorReport report;
  return AwaitCursorReport(node, node.clock.NowMs() + node.settings.detectMs, report);
}

// A TVX terminal answers Ctrl-C with Ctrl-C. A stray byte is passed over unless more bytes
// are waiting behind it, which no TVX terminal sends.
bool ProbeTvx(Node& node) {
  node.call.noLineEnd = true;
  PrintPlain(node, "[TVX AutoDetect..]");
  node.call.noLineEnd = false;
  SendToCaller(node, std::string(1, kCtrlC));
  const int64_t deadline = node.clock.NowMs() + node.settings.detectMs;
  while (WaitForByte(node, deadline)) {
    if (node.line.ReadByte() == kCtrlC) return true;
    if (node.line.ByteWaiting()) return false;
  }
  return false;
}

void AskForAnsi(Node& node) {
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintPlain(node, "Do You Have ANSI Grafix? [Y/n] ");
  node.call.noLineEnd = false;
  for (;;) {
    ReadKey(node);
    const std::string& key = node.call.lastKey;
    if (key == "y" || key == "Y" || key == "\r") {
      node.call.ansi = true;
      SetColour(node, "31");
      PrintPlain(node, "ANSI Enabled!");
      node.WriteLog("-ANSI Manually Enabled");
      return;
    }
    if (key == "n" || key == "N") {
      node.call.ansi = false;
      PrintPlain(node, "ANSI Disabled!");
      node.WriteLog("-ANSI Disabled");
      return;
    }
  }
}

void LogCharset(Node& node) {
  if (!node.call.charsetFound.empty()) node.WriteLog("-Charset " + node.call.charsetFound);
}

void DetectTerminal(Node& node) {
  node.call.noLineEnd = true;
  PrintPlain(node, "[ANSI AutoDetect...]");
  node.call.noLineEnd = false;
  if (ProbeAnsi(node)) {
    EraseChars(node, 20);
    node.call.ansi = true;
    ShowEnabled(node, "ANSI Enabled!");
    node.WriteLog("-ANSI Autodetected");
    LogCharset(node);
    return;
  }
  EraseChars(node, 23);
  if (ProbeTvx(node)) {
    node.call.ansi = true;
    node.call.tvx = true;
    ShowEnabled(node, "TVX Enabled!");
    node.clock.Pause(2000);
    node.WriteLog("-TVX Autodetected");
    LogCharset(node);
    return;
  }
  AskForAnsi(node);
  LogCharset(node);
}

}  // namespace

void LogonSequence(Node& node) {
  node.call.logonStartMs = node.clock.NowMs();
  DetectTerminal(node);
  ShowScreen(node, "WELCOME");
  PausePrompt(node);
  throw Enter{Place::LogonPrompt};
}

}  // namespace tolvan

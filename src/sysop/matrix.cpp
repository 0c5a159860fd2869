#include "sysop/matrix.h"

#include <string>

#include "io/display.h"
#include "io/input.h"
#include "io/modem_line.h"
#include "io/output.h"
#include "lines/programs.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

constexpr char kEscape = 27;
constexpr int kWrongKeysAllowed = 3;
constexpr int kNameLength = 19;

// The cursor position report (ESC [ row ; col R) may arrive in pieces; anything else is
// dropped as far as it is already waiting.
void DropReply(Node& node, int64_t deadline) {
  if (node.line.ReadByte() != kEscape) {
    while (node.line.ByteWaiting()) node.line.ReadByte();
    return;
  }
  while (WaitForByte(node, deadline))
    if (node.line.ReadByte() == 'R') return;
}

// A terminal that answers the cursor position request shows ANSI.
void DetectAnsi(Node& node) {
  bool ansi = node.call.localMode;
  if (!ansi) {
    SendToCaller(node, "\x1b[6n");
    const int64_t deadline = node.clock.NowMs() + node.settings.detectMs;
    ansi = WaitForByte(node, deadline);
    if (ansi) DropReply(node, deadline);
  }
  node.call.ansi = ansi;
  node.WriteLog(ansi ? "-ANSI Autodetected (At Matrix)" : "-ANSI Disabled (At Matrix)");
}

void DrawScreen(Node& node) {
  node.call.inMatrix = true;
  node.call.matrixWrongKeys = 0;
  ClearScreen(node);
  node.call.noLineEnd = false;
  ShowScreen(node, "MATRIX");
}

std::string ReadPromptKey(Node& node) {
  SetColour(node, "32");
  node.call.noLineEnd = true;
  PrintPlain(node, "Matrix #[?]: ");
  SetColour(node, "36");
  node.call.noLineEnd = false;
  ReadKey(node);
  return node.call.lastKey;
}

void ReopenAfterProgram(Node& node, const std::string& speed) {
  if (IsOn(node.config.portLocked))
    ReopenPort(node, node.config.lockedPort);
  else
    ReopenPort(node, node.config.PortName() + ":" + speed);
}

// The sysop's second system gets the connect speed ("Local" at the console) and, for a
// caller on the line, the line as its standard input and output.
void RunSystemTwo(Node& node) {
  CallState& call = node.call;
  node.WriteLogPiece("Loading System Two ... ");
  LineEnd(node);
  SetColour(node, "35");
  call.noLineEnd = true;
  PrintPlain(node, "Please Wait ... ");
  call.noLineEnd = false;
  const bool local = call.localMode;
  const std::string speed = call.connectSpeed;
  ProgramContext context = MakeProgramContext(node);
  context.takesTerminal = local;
  context.talksText = true;  // another board's screens: a UTF-8 caller gets them translated
  const int status =
      RunProgram(context, {"system2", local ? "Local" : speed}, local ? nullptr : &node.line);
  if (local) {
    call.connectSpeed = "9600";
    call.connectSpeedValue = 9600;
  }
  node.WriteLog("Returned.");
  if (!local) ReopenAfterProgram(node, speed);
  LineEnd(node);
  if (status < 0) {
    PrintCoded(node, "|2[|6System Two Is Not Available|2]");
    PausePrompt(node);
  }
}

// What a caller types as a name may not carry codes or control bytes.
std::string PlainName(const std::string& typed) {
  std::string name;
  for (size_t i = 0; i < typed.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    if (c == '|')
      ++i;
    else if (c >= 0x20 && c != 0x7f)
      name += typed[i];
  }
  return ProperCase(name);
}

// An anonymous caller cannot sign a note with the name of someone who has an account here.
bool NameTaken(Node& node, const std::string& name) {
  if (ProperCase(node.identity().sysopName) == name) return true;
  return FindUser(node, name).has_value();
}

// False when the caller gave no name: the matrix screen follows.
bool LeaveNote(Node& node) {
  CallState& call = node.call;
  LineEnd(node);
  call.noLineEnd = true;
  SetColour(node, "34");
  PrintPlain(node, "Your User Name : ");
  SetColour(node, "36");
  call.inputMaxLength = kNameLength;
  call.inputWordCaps = true;
  ReadLine(node);
  const std::string name = PlainName(call.lineBuffer);
  if (name.empty()) return false;
  if (NameTaken(node, name)) {
    LineEnd(node);
    PrintCoded(node, "|2[|6That Name Has An Account Here - Log On To Write As It|2]");
    LineEnd(node);
    return true;
  }
  node.user.userName = name;
  node.user.userNote = "Matrix User";
  node.Run(node.hooks.noteToSysop);
  return true;
}

// One key at the prompt; false when the matrix screen is to be drawn again.
bool RunKey(Node& node, const std::string& key) {
  if (key == "1") {
    PrintPlain(node, "System One");
    node.call.inMatrix = false;
    // A name given for a note is no log-on: the log-on starts from nobody.
    node.user = UserRecord{};
    throw Enter{Place::Logon};
  }
  if (key == "2") {
    PrintPlain(node, "System Two");
    RunSystemTwo(node);
    return false;
  }
  if (key == "3") {
    PrintPlain(node, "Page SysOp");
    node.Run(node.hooks.page);
    LineEnd(node);
    return true;
  }
  if (key == "4") {
    PrintPlain(node, "Note To SysOp");
    return LeaveNote(node);
  }
  if (key == "5") {
    PrintPlain(node, "LogOff Matrix");
    node.call.inMatrix = false;
    HangUp(node);
  }
  if (key == "?") {
    PrintPlain(node, "Matrix Menu");
    return false;
  }
  PrintPlain(node, "");
  if (++node.call.matrixWrongKeys >= kWrongKeysAllowed) TerminateCall(node);
  return true;
}

}  // namespace

void Matrix(Node& node) {
  node.call.activity = "Matrix Menu";
  if (node.call.inMatrix) {
    LineEnd(node);
  } else {
    DetectAnsi(node);
    DrawScreen(node);
  }
  for (;;) {
    if (!RunKey(node, ReadPromptKey(node))) DrawScreen(node);
  }
}

}  // namespace tolvan

// The name and password prompt of the log-on.
#include <ctime>
#include <string>
#include <system_error>

#include "data/logon_failures.h"
#include "data/password.h"
#include "io/display.h"
#include "io/error_trap.h"
#include "io/input.h"
#include "io/output.h"
#include "logon/locked_account.h"
#include "logon/logon.h"
#include "modem/answer.h"
#include "os/files.h"
#include "users/failed_logons.h"
#include "users/hash_turns.h"
#include "users/user_fields.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

// WrongPassword raises the count and LogonPrompt tests it on entry, so the third wrong password
// still shows its message and the call ends on the next pass.
constexpr int kMaxWrongPasswords = 3;
constexpr int kMaxEmptyNames = 3;

// The rows follow from the line ends: after the clear and one LineEnd the top border is on row 2,
// the name on row 3, the divider on row 4, the password on row 5 and the bottom border on row 6.
// The MoveCursor calls count on this, so an added line would shift the frame away from its labels.
void DrawAnsiBox(Node& node) {
  ClearScreen(node);
  SetColour(node, "34");
  LineEnd(node);
  PrintPlain(node, "\xda" + std::string(38, '\xcd') + "\xbf");
  for (int row : {3, 5}) {
    node.call.noLineEnd = true;
    // The left edge is printed without a line end, the right edge with one, which moves on to the
    // next row. Column 40 matches the borders: 1 + 38 + 1 characters.
    PrintPlain(node, "\xf0");
    MoveCursor(node, row, 40);
    node.call.noLineEnd = false;
    PrintPlain(node, "\xf0");
    if (row == 3) PrintPlain(node, "\xc3" + std::string(38, '\xc4') + "\xb4");
  }
  PrintPlain(node, "\xc0" + std::string(38, '\xc4') + "\xd9");
  node.call.noLineEnd = true;
  SetColour(node, "37");
  MoveCursor(node, 2, 13);
  PrintPlain(node,
             "\xaf"
             "Logon Sequence"
             "\xae");
  SetColour(node, "36");
  MoveCursor(node, 3, 3);
  PrintPlain(node, "[Name/User #]");
  MoveCursor(node, 5, 3);
  PrintPlain(node, "   [Password]");
  node.call.noLineEnd = false;
  SetColour(node, "33");
  // The label fills columns 3 to 15, so typing starts after one blank; 19 characters end at column
  // 35, inside the frame.
  MoveCursor(node, 3, 17);
}

void DrawPrompt(Node& node) {
  if (node.call.ansi) {
    DrawAnsiBox(node);
    return;
  }
  LineEnd(node);
  PrintPlain(node, "/- Enter Your Name/User # -/");
  node.call.noLineEnd = true;
  PrintPlain(node, "[Name/User #] ");
  node.call.noLineEnd = false;
}

// Leaves by exception, so nothing after the call runs; the counters in node.call are kept for the
// next pass.
[[noreturn]] void AgainFromTheTop() {
  throw Enter{Place::LogonPrompt};
}

[[noreturn]] void EmptyName(Node& node) {
  // Counted before the test, so the third empty name ends the call.
  if (++node.call.emptyNames >= kMaxEmptyNames) {
    ShowScreen(node, "STOPHACK");
    HangUp(node);
  }
  AgainFromTheTop();
}

[[noreturn]] void ReservedName(Node& node, const std::string& name) {
  // ReadName has put the name through ProperCase, so "CON" and "con" arrive here as "Con" too.
  if (name != "Con") node.WriteLog("[***] FUCKING JERK WAS HACKING! [***]");
  node.call.kicked = true;
  TerminateCall(node);
}

[[noreturn]] void NotFound(Node& node, const std::string& name) {
  for (int i = 0; i < 3; ++i) LineEnd(node);
  ShowScreen(node, "NEWYESNO");
  PausePrompt(node);
  node.WriteLog("Username Not Found.");
  SetColour(node, "32");
  PrintPlain(node, "Your Name Was Not Found!");
  SetColour(node, "35");
  PrintPlain(node, "Login As - '" + name + "'");
  node.call.noLineEnd = true;
  PrintCoded(node, node.special.Text(13));
  node.call.noLineEnd = false;
  // Enter alone counts as No and leads back to the name prompt.
  if (!ReadYesNo(node, false)) AgainFromTheTop();
  // A blank record, so that only the typed name goes on to NewUser.
  node.user = UserRecord{};
  node.user.userName = name;
  throw Enter{Place::NewUser};
}

// The name a listed user's record cannot be read for: the board is damaged, not the caller,
// who stays on the line; the sysop learns of it as of any file failure.
[[noreturn]] void RecordMissing(Node& node, const std::string& name, int number) {
  constexpr int kFileNotFound = 53;
  constexpr int kInputPastEnd = 62;
  node.WriteLog("Username [" + name + "] Listed But Its Record Cannot Be Read.");
  // A file that exists but gave no record is logged as 62, an absent one as 53.
  LogErrorLine(node, FileExists(UserFilePath(node, number, ".dat")) ? kInputPastEnd
                                                                    : kFileNotFound);
  LineEnd(node);
  SetColour(node, "31");
  PrintPlain(node, "Your User Record Cannot Be Read! - Please Inform Your SysOp! -");
  PausePrompt(node);
  AgainFromTheTop();
}

std::string ReadPassword(Node& node) {
  if (node.call.ansi) {
    node.call.noLineEnd = true;
    MoveCursor(node, 5, 17);
    // Seven blanks wipe the "Wait..." that LogonPrompt put here. The cursor then goes to column
    // 16, and the blank printed below brings it to 17, where typing starts.
    PrintPlain(node, "       ");
    MoveCursor(node, 5, 16);
  } else {
    node.call.noLineEnd = true;
    PrintPlain(node, "   [Password]");
  }
  PrintPlain(node, " ");
  node.call.noLineEnd = false;
  node.call.inputMasked = true;
  // Letters are stored in upper case as they are typed, so the password check sees "secret" as
  // "SECRET".
  node.call.inputUpperCase = true;
  node.call.inputMaxLength = 22;
  ReadLine(node);
  // FinishLine resets the length and upper-case settings but not the mask; left set, it would hide
  // the echo of later input as well.
  node.call.inputMasked = false;
  return node.call.lineBuffer;
}

// The log line names the user whose password was wrong, never what was typed.
[[noreturn]] void WrongPassword(Node& node, const std::string& userName) {
  NoteFailedLogon(node, userName, "Wrong Password");
  SetColour(node, "31");
  LineEnd(node);
  LineEnd(node);
  SendToCaller(node, "\a\r\n");  // the caller's screen only
  PrintPlain(node, "!!ILLEGAL LOGON!!");
  SendToCaller(node, "\a");
  LineEnd(node);
  ++node.call.wrongPasswords;
  PausePrompt(node);
  AgainFromTheTop();
}

// Five failures within 15 minutes for the account or from the address close both to
// log-ons for 15 minutes; the caller is told and the call ends before the password.
void RefuseWhenLocked(Node& node, const std::string& userName) {
  LogonRefusal refusal = LogonRefusal::None;
  // A failure to read the file is logged and leaves the refusal at None, so the log-on goes on.
  try {
    refusal = LogonRefused(node.WorkPath(kLogonFailuresFile), userName, CallerAddress(node),
                           std::time(nullptr));
  } catch (const std::system_error&) {
    node.WriteLog("[**] Cannot Read " + std::string(kLogonFailuresFile) + " [**]");
  }
  if (refusal == LogonRefusal::None) return;
  const bool account = refusal == LogonRefusal::Account;
  node.WriteLog("%%% LOGON REFUSED %%% [" + userName + "] Too Many Failed Log-Ons " +
                (account ? "For The Account" : "From The Address") + LogonFailureWhere(node));
  node.call.noLineEnd = false;
  LineEnd(node);
  LineEnd(node);
  SetColour(node, "31");
  PrintPlain(node, account ? "Too Many Failed Log-Ons For This Name - Try Again Later!"
                           : "Too Many Failed Log-Ons From Your Address - Try Again Later!");
  HangUp(node);
}

std::string ReadName(Node& node) {
  node.call.inputWordCaps = true;
  node.call.inputMaxLength = 19;
  ReadLine(node);
  // While typing, only the first letter of a word is raised; ProperCase also lowers the rest, so
  // "jOHN sMITH" is echoed as "JOHN SMITH" but becomes "John Smith".
  std::string name = ProperCase(NameWithoutCodes(node.call.lineBuffer));
  node.WriteLog("Username -> '" + name + "' <- Entered");
  return name;
}

// An RLogin caller names the account in the handshake (what `rlogin -l NAME` sends): the first
// time round, a name that is an account goes straight to its password question. The name
// proves nothing, so nothing more is skipped; one that is no account gets the normal question.
std::string LineName(Node& node) {
  if (node.call.lineNameAsked) return "";
  node.call.lineNameAsked = true;
  const LinePeer peer = node.line.Peer();
  if (peer.lineKind != "rlogin" || peer.userName.empty() || peer.userName.size() > 19) return "";
  const std::string name = ProperCase(NameWithoutCodes(peer.userName));
  if (name.empty() || IsReservedName(name) || !FindUser(node, name)) return "";
  node.WriteLog("Username -> '" + name + "' <- From RLogin");
  PrintPlain(node, name);
  return name;
}

}  // namespace

// The record is only read for the password check; it becomes the call's user (and its
// extension the call's, to be saved at the end) once the password is right.
void LogonPrompt(Node& node) {
  CallState& call = node.call;
  call.activity = "User Login";
  if (!node.config.password1200.empty() && !call.gate1200Passed && call.connectSpeed == "1200")
    Gate1200(node);
  if (call.wrongPasswords >= kMaxWrongPasswords) {
    call.kicked = true;
    TerminateCall(node);
  }
  DrawPrompt(node);
  std::string name = LineName(node);
  if (name.empty()) name = ReadName(node);
  if (name.empty()) EmptyName(node);
  if (IsReservedName(name)) ReservedName(node, name);
  if (call.ansi) {
    node.call.noLineEnd = true;
    MoveCursor(node, 5, 17);
    PrintPlain(node, "Wait...");
    node.call.noLineEnd = false;
  }
  auto found = FindUser(node, name);
  if (!found) {
    RefuseWhenLocked(node, name);  // a new name from a locked address too
    NotFound(node, name);
  }
  auto record = ReadUserRecord(node, found->number);
  if (!record) RecordMissing(node, name, found->number);
  RefuseWhenLocked(node, record->userName);
  const std::string typed = ReadPassword(node);
  if (!PasswordMatchesInTurn(node, record->password, typed)) WrongPassword(node, record->userName);
  RefuseIfLocked(node, found->number, record->userName);
  call.logonPassword = typed;
  LoadUser(node, found->number);
  if (!IsPasswordHash(node.user.password)) SaveUser(node);
  throw Enter{Place::CompleteLogon};
}

}  // namespace tolvan

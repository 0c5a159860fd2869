#include "mail/send_mail.h"

#include "editors/compose.h"
#include "editors/line_editor.h"
#include "io/input.h"
#include "io/output.h"
#include "mail/mailbox.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

// The flows that run SendMail and get control back from it.
bool ReturnsToCaller(const CallState& call) {
  return call.newUserInProgress || call.inMatrix || call.pagerOffFlow;
}

void ClearComposition(Node& node) {
  MessageState& m = node.call.messages;
  m.composeAborted = false;
  m.textComposed = false;
  m.indexBumpPending = false;
  m.composeText.clear();
  m.composeTo.clear();
}

void Deliver(Node& node, int recipient) {
  // A caller at the front door has no account: the name typed there is shown as such, so
  // the note cannot pass for mail from the member of that name (and cannot be answered).
  if (node.call.inMatrix && !node.call.userLoaded) {
    UserRecord saved = node.user;
    node.user.userName += " [Matrix]";
    AppendMail(node, recipient);
    node.user = saved;
    return;
  }
  AppendMail(node, recipient);
}

}  // namespace

void SendMail(Node& node, const std::string& addressee) {
  CallState& call = node.call;
  auto recipient = FindUser(node, addressee);
  if (!recipient || recipient->number <= 0) {
    SetColour(node, "31");
    LineEnd(node);
    PrintPlain(node, "Bad Username!");
    if (!ReturnsToCaller(call)) throw Enter{Place::MainMenu};
    return;
  }
  MessageState& m = call.messages;
  m.composeTo = recipient->userName;
  if (call.ansi && !call.tvx) OfferFullScreenEditor(node, ComposeKind::Private);
  if (!m.textComposed) LineEditor(node);
  if (!m.composeAborted) Deliver(node, recipient->number);
  ClearComposition(node);
  call.noLineEnd = true;
  ClearScreen(node);
  if (!ReturnsToCaller(call)) throw Enter{Place::MainMenu};
}

void SendMailCommand(Node& node) {
  CallState& call = node.call;
  LineEnd(node);
  SetColour(node, "37");
  call.inputWordCaps = true;
  AskField(node, "[Enter User's Name]", std::string(19, '_'));
  call.inputWordCaps = false;
  const std::string typed = call.lineBuffer;
  if (IsReservedName(typed)) {
    if (typed != "Con") node.WriteLog("[***] FUCKING JERK WAS HACKING! [***]");
    call.kicked = true;
    TerminateCall(node);
  }
  SendMail(node, ProperCase(typed));
}

// A board whose sysop has named no account sysopName still has the sysop's own first
// account, user 1; user 1 itself is not sent its own note.
void NoteToSysop(Node& node) {
  const std::string& sysopName = node.identity().sysopName;
  auto account = FindUser(node, sysopName);
  const bool named = account && account->number > 0;
  SendMail(node, named || node.call.userNumber == 1 ? sysopName : "1");
}

void NewUserNote(Node& node) {
  CallState& call = node.call;
  const bool wasInProgress = call.newUserInProgress;
  call.newUserInProgress = true;
  try {
    NoteToSysop(node);
  } catch (...) {
    call.newUserInProgress = wasInProgress;
    throw;
  }
  call.newUserInProgress = wasInProgress;
}

}  // namespace tolvan

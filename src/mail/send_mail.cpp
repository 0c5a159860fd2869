#include "mail/send_mail.h"

#include "editors/compose.h"
#include "editors/line_editor.h"
#include "io/input.h"
#include "io/output.h"
#include "mail/mailbox.h"
#include "mail/netmail.h"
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

void Refuse(Node& node, const std::string& why) {
  SetColour(node, "31");
  LineEnd(node);
  PrintPlain(node, why);
  if (!ReturnsToCaller(node.call)) throw Enter{Place::MainMenu};
}

// The composition, in the full-screen editor when the caller may have it; then `deliver`
// unless the caller aborted, and on to the return point.
template <typename Deliver>
void Compose(Node& node, const std::string& to, Deliver deliver) {
  CallState& call = node.call;
  MessageState& m = call.messages;
  m.composeTo = to;
  if (call.ansi && !call.tvx) OfferFullScreenEditor(node, ComposeKind::Private);
  if (!m.textComposed) LineEditor(node);
  if (!m.composeAborted) deliver();
  ClearComposition(node);
  call.noLineEnd = true;
  ClearScreen(node);
  if (!ReturnsToCaller(call)) throw Enter{Place::MainMenu};
}

void SendNetmail(Node& node, const NetmailAddressee& to) {
  if (std::string why = NetmailRefusal(node); !why.empty()) return Refuse(node, why);
  Compose(node, NetmailAddresseeText(to), [&] { QueueComposedNetmail(node, to, ""); });
}

// The longest addressee: a packed message's name, '@' and a 4D address.
constexpr size_t kNetmailFieldWidth = kNetmailNameMax + 1 + 23;
constexpr size_t kNameFieldWidth = 19;

}  // namespace

void SendMail(Node& node, const std::string& addressee) {
  if (auto netmail = ParseNetmailAddressee(addressee)) return SendNetmail(node, *netmail);
  auto recipient = FindUser(node, addressee);
  if (!recipient || recipient->number <= 0) return Refuse(node, "Bad Username!");
  Compose(node, recipient->userName, [&] { Deliver(node, recipient->number); });
}

void SendMailCommand(Node& node) {
  CallState& call = node.call;
  LineEnd(node);
  SetColour(node, "37");
  call.inputWordCaps = true;
  // Callers who may write netmail get the room for its longer addressee.
  const size_t width = NetmailRefusal(node).empty() ? kNetmailFieldWidth : kNameFieldWidth;
  AskField(node, "[Enter User's Name]", std::string(width, '_'));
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

/*
 * Takes the caller through their own mailbox in passes: each pass reads it afresh, shows the mails
 * in order and asks after each what to do. A reply ends the pass, and the next starts again at the
 * first mail; getting past the last mail leads to the delete question. Quitting or keeping the
 * mail throws Enter for the main menu, so CheckMailbox returns only when there was no mail or
 * after the deletion step.
 */
#include "mail/check_mailbox.h"

#include "editors/compose.h"
#include "editors/line_editor.h"
#include "io/input.h"
#include "io/output.h"
#include "mail/mailbox.h"
#include "mail/netmail.h"
#include "mail/show_mail.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

enum class AfterMail { Next, Reply };

// Finishes the prompt line: the prompts leave noLineEnd set, and clearing it here lets the chosen
// word end that line.
void Say(Node& node, const char* word) {
  node.call.noLineEnd = false;
  PrintPlain(node, word);
}

AfterMail MailPrompt(Node& node) {
  for (;;) {
    SetColour(node, "32");
    node.call.noLineEnd = true;
    PrintCoded(node, "[|6R|5]eply To Sender  [|6Q|5]uit  [|6N|5]ext Msg  [|6ENTER|5] : ");
    SetColour(node, "37");
    ReadKey(node);
    switch (UpperKey(node.call.lastKey)) {
      case 'Q':
        Say(node, "Quit");
        // The throw passes through ShowAll and CheckMailbox, so the delete question is never
        // reached and the mail stays.
        throw Enter{Place::MainMenu};
      case 'R':
        Say(node, "Reply");
        return AfterMail::Reply;
      case 'N':
      case '\r':
        Say(node, "Next Msg");
        return AfterMail::Next;
      // Any other key ends the line and the loop draws the prompt again.
      default:
        LineEnd(node);
    }
  }
}

void CannotAnswer(Node& node, const std::string& why) {
  SetColour(node, "31");
  PrintPlain(node, why);
  PausePrompt(node);
}

// A netmail is answered by netmail, to the address and the MSGID it came with.
std::optional<NetmailAddressee> NetmailSender(const ShownMail& shown, std::string& replyTo) {
  // The note picks the route. If it parses, it gives the address and MSGID while the name still
  // comes from the mail itself; if not, replyTo stays untouched and Reply looks for a listed
  // member.
  auto origin = ParseNetmailNote(shown.fromNote);
  if (!origin) return std::nullopt;
  replyTo = origin->msgid;
  return NetmailAddressee{shown.from, origin->address};
}

void Reply(Node& node, ShownMail& shown) {
  MessageState& m = node.call.messages;
  // Emptied before QuoteIntoReply and the editor run, so text left from an earlier composition
  // cannot end up in this answer.
  m.composeText.clear();
  node.WriteLog("[//] User Replying To Email [\\\\]");
  std::string replyTo;
  auto netmail = NetmailSender(shown, replyTo);
  std::optional<FoundUser> sender;
  if (netmail) {
    if (std::string why = NetmailRefusal(node); !why.empty()) return CannotAnswer(node, why);
    m.composeTo = NetmailAddresseeText(*netmail);
  } else {
    // Only a listed member can be answered; the name is never taken as a number or a path.
    sender = FindListedUser(node, shown.from);
    // A number of zero or below counts as no such user, since it cannot name a mailbox to append
    // to.
    if (!sender || sender->number <= 0) return CannotAnswer(node, "This User Does Not Exist!");
    m.composeTo = shown.from;
  }
  ClearScreen(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5Quote Previous Msg Into Your Reply? [|6Y|5/n] |1");
  // The answer stays on its line: the quote's first line end ends it.
  const bool quote = ReadYesNoKey(node, true);
  PrintPlain(node, quote ? "Yes" : "No");
  node.call.noLineEnd = false;
  if (quote) QuoteIntoReply(node, shown.rawText, shown.hasQuoteBox);
  LineEditor(node);
  SetColour(node, "36");
  // An aborted composition is neither queued nor appended, but the clean-up below still runs, so
  // its flags and text do not reach the next composition.
  if (!m.composeAborted) {
    if (netmail) {
      QueueComposedNetmail(node, *netmail, replyTo);
    } else {
      AppendMail(node, sender->number);
    }
  }
  m.composeAborted = false;
  m.indexBumpPending = false;
  node.call.noLineEnd = true;
  ClearScreen(node);
  PausePrompt(node);
  m.composeText.clear();
  m.composeTo.clear();
}

// Shows every mail from the first; true when the caller read past the last one, false when
// a reply means starting again from the first.
bool ShowAll(Node& node, const ParsedMailbox& box) {
  for (const MailRecord& mail : box.mails) {
    ShownMail shown = ShowMail(node, mail);
    if (MailPrompt(node) == AfterMail::Reply) {
      Reply(node, shown);
      // Also reached when Reply refused to answer, so a refusal too sends the caller back to the
      // first mail.
      return false;
    }
  }
  return true;
}

void AskToDelete(Node& node, const ParsedMailbox& box) {
  CallState& call = node.call;
  LineEnd(node);
  SetColour(node, "36");
  call.noLineEnd = true;
  PrintPlain(node, "Delete Email? [Y/n] ");
  SetColour(node, "33");
  if (!ReadYesNoKey(node, true)) {
    Say(node, "No");
    throw Enter{Place::MainMenu};
  }
  Say(node, "Yes");
  LineEnd(node);
  SetColour(node, "31");
  call.noLineEnd = true;
  PrintPlain(node, "Killing Email, Standby..");
  node.WriteLog("[//] User Deleted All Email [\\\\]");
  SetColour(node, "37");
  DeleteReadMail(node, call.userNumber, box);
  Say(node, "Finished.");
  LineEnd(node);
}

}  // namespace

void CheckMailbox(Node& node) {
  CallState& call = node.call;
  LineEnd(node);
  SetColour(node, "31");
  call.noLineEnd = true;
  PrintPlain(node, "Checking Your MailBox..");
  SetColour(node, "36");
  call.noLineEnd = false;
  if (!MailboxExists(node, call.userNumber)) {
    PrintPlain(node, "No Email!");
    node.WriteLog("[//] No Email Waiting [\\\\]");
    LineEnd(node);
    return;
  }
  PrintPlain(node, "Email Waiting!");
  node.WriteLog("[//] User Has Waiting Mail In Mailbox [\\\\]");
  PausePrompt(node);
  for (;;) {
    // Read again on each pass, so a reply callers send to themselves shows up in the next one. No
    // value from ReadMailbox becomes a box without mails, and ShowAll then returns true at once.
    ParsedMailbox box = ReadMailbox(node, call.userNumber).value_or(ParsedMailbox{});
    if (ShowAll(node, box)) {
      AskToDelete(node, box);
      return;
    }
  }
}

}  // namespace tolvan

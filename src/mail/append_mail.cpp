/*
 * Turns the call's composition into one record for the given user's mailbox, signed from node.user
 * and stamped by the node's clock; only the title passes through CleanCallerText.
 */
#include "mail/mailbox.h"
#include "text/caller_text.h"

namespace tolvan {

void AppendMail(Node& node, int userNumber) {
  const MessageState& m = node.call.messages;
  AppendMailRecord(node, userNumber,
                   MailRecord{node.user.userName, node.user.userNote,
                              CleanCallerText(m.composeTitle), node.clock.DateText(),
                              node.clock.TimeText(), m.composeText});
}

}  // namespace tolvan

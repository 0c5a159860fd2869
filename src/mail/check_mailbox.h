#pragma once
// The log-on's mail check: "Checking Your MailBox..", then the caller's own mails one by one
// with reply, quit and next, and the question whether to delete them.
#include "node/node.h"

namespace tolvan {

// Returns when the log-on goes on (no mail, or the mail deleted); enters the main menu when
// the caller quits the mailbox or keeps the mail.
void CheckMailbox(Node& node);

}  // namespace tolvan

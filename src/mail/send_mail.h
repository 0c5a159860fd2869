#pragma once
// Writing e-mail: to any user from the main menu's E, and the notes to the sysop (N, the end
// of the new-user application, the matrix and the pager).
#include <string>

#include "node/node.h"

namespace tolvan {

// Looks the addressee up (a user number with a user file, or a name in user.lst), lets the
// caller compose, and delivers to the addressee's mailbox. Where it goes afterwards follows
// the call's flags: back into the new-user application, the matrix or the pager flow when
// one of them is running (returns), otherwise the main menu (throws Enter).
void SendMail(Node& node, const std::string& addressee);

// E: asks for the name first.
void SendMailCommand(Node& node);
// N, the matrix and the pager: a mail to the account named sysopName, else to user 1.
void NoteToSysop(Node& node);
// After FEEDBACK: the new user's note to sysopName; returns into the log-on.
void NewUserNote(Node& node);

}  // namespace tolvan

/*
 * Points three node hooks at the functions that write mail.
 */
#include "mail/wire_mail.h"

#include "mail/send_mail.h"

namespace tolvan {

void WireMail(Node& node) {
  node.hooks.writeMail = SendMailCommand;
  node.hooks.noteToSysop = NoteToSysop;
  node.hooks.newUserNote = NewUserNote;
}

}  // namespace tolvan

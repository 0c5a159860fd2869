#pragma once
// A user's mailbox on disk, <home>\user\<number>.eml. The path is only ever built from a user
// number (never from typed text), every access holds the mailbox's lock, appends are whole
// records, and the delete rewrites the file atomically.
#include <optional>
#include <string>

#include "config/board_files.h"
#include "data/mail_record.h"

namespace tolvan {

std::string MailboxPath(const BoardFiles& node, int userNumber);
bool MailboxExists(const BoardFiles& node, int userNumber);

// The whole mails of the mailbox; nothing when there is no mailbox file. A damaged mailbox
// reads as far as it is whole, and the node log says so.
std::optional<ParsedMailbox> ReadMailbox(BoardFiles& node, int userNumber);

// Appends one record, creating the mailbox when missing.
void AppendMailRecord(BoardFiles& node, int userNumber, const MailRecord& mail);

// Deletes the mails that `read` holds. Mails another node delivered since are kept; the file
// goes when nothing is left.
void DeleteReadMail(BoardFiles& node, int userNumber, const ParsedMailbox& read);

}  // namespace tolvan

/*
 * Reads, extends and prunes a user's mailbox file, with the record format left to ParseMailbox and
 * FormatMailRecord. A reader gets a snapshot and the lock is released; when it later asks for the
 * delete, the file is read again under the lock and compared with that snapshot, so mail that came
 * in between survives.
 */
#include "data/mailbox.h"

#include <stdexcept>
#include <vector>

#include "data/user_files.h"
#include "os/files.h"

namespace tolvan {

namespace {

int CheckedNumber(int userNumber) {
  if (userNumber <= 0)
    throw std::logic_error("No mailbox for user number " + std::to_string(userNumber));
  return userNumber;
}

std::string BoxName(int userNumber) {
  return std::to_string(userNumber) + ".eml";
}

}  // namespace

std::string MailboxPath(const BoardFiles& node, int userNumber) {
  return UserFilePath(node, CheckedNumber(userNumber), ".eml");
}

// The number is tested first because MailboxPath throws for zero or less; here such a number just
// has no mailbox.
bool MailboxExists(const BoardFiles& node, int userNumber) {
  return userNumber > 0 && FileExists(MailboxPath(node, userNumber));
}

std::optional<ParsedMailbox> ReadMailbox(BoardFiles& node, int userNumber) {
  const std::string path = MailboxPath(node, userNumber);
  std::string bytes;
  {
    // The lock covers only the read; parsing and logging work on the copy.
    FileLock lock(path);
    if (!FileExists(path)) return std::nullopt;
    bytes = ReadFile(path);
  }
  ParsedMailbox box = ParseMailbox(bytes);
  if (box.damaged) {
    node.WriteLog("[!] Mailbox " + BoxName(userNumber) +
                  " is damaged: " + std::to_string(box.mails.size()) + " whole mail(s) read, " +
                  std::to_string(bytes.size() - box.wholeBytes) + " byte(s) after them skipped");
  }
  return box;
}

void AppendMailRecord(BoardFiles& node, int userNumber, const MailRecord& mail) {
  const std::string path = MailboxPath(node, userNumber);
  FileLock lock(path);
  AppendRecord(path, FormatMailRecord(mail));
}

void DeleteReadMail(BoardFiles& node, int userNumber, const ParsedMailbox& read) {
  const std::string path = MailboxPath(node, userNumber);
  FileLock lock(path);
  if (!FileExists(path)) return;
  std::string bytes = ReadFile(path);
  ParsedMailbox now = ParseMailbox(bytes);
  // Mails have no number, so they are matched by their stored bytes. Each read mail can strike out
  // one stored mail: if an identical one arrived since, the second copy finds its match used up
  // and is kept.
  std::vector<bool> gone(read.raw.size(), false);
  std::string kept;
  for (const std::string& raw : now.raw) {
    bool wasRead = false;
    for (size_t i = 0; i < read.raw.size() && !wasRead; ++i) {
      if (!gone[i] && read.raw[i] == raw) gone[i] = wasRead = true;
    }
    if (!wasRead) kept += raw;
  }
  // `kept` is built from whole records alone, so a damaged end disappears with this rewrite.
  if (now.damaged) {
    node.WriteLog("[!] Mailbox " + BoxName(userNumber) + ": " +
                  std::to_string(bytes.size() - now.wholeBytes) +
                  " damaged byte(s) dropped with the read mail");
  }
  if (kept.empty()) {
    RemoveFile(path);
  } else {
    WriteFileAtomic(path, kept);
  }
}

}  // namespace tolvan

/*
 * Works on user.lst as pairs of lines, a name and then its number, and on the files kept under
 * that number. Deleting an account unlists it first and removes its files after, so the list stops
 * leading to the record before the record goes. Each file lock taken here is released before the
 * next, so a deletion never holds two of them at once.
 */
#include "data/user_accounts.h"

#include <string>

#include "data/locked_accounts.h"
#include "data/mailbox.h"
#include "data/status_file.h"
#include "os/files.h"

namespace tolvan {

namespace {

bool RemoveLocked(const std::string& path) {
  // Taken before the check, so the file found is still there to remove.
  FileLock lock(path);
  if (!FileExists(path)) return false;
  RemoveFile(path);
  return true;
}

// user.lst without the pairs of `number`; every other line stays as it was.
bool DropFromList(const BoardFiles& node, int number) {
  const std::string path = UserListPath(node);
  auto reader = LineReader::TryOpen(path);
  if (!reader) return false;
  std::vector<std::string> kept;
  std::string line, numberLine;
  bool dropped = false;
  while (reader->Next(line)) {
    if (line.empty()) {
      kept.push_back(line);
      continue;
    }
    // A last name without its number line matches no number and is kept.
    if (!reader->Next(numberLine)) {
      kept.push_back(line);
      break;
    }
    if (ParseWholeNumber(numberLine) == number) {
      dropped = true;
      continue;
    }
    kept.push_back(line);
    kept.push_back(numberLine);
  }
  if (dropped) WriteFileAtomic(path, CrLfLines(kept));
  return dropped;
}

}  // namespace

std::vector<FoundUser> ReadUserList(const BoardFiles& node) {
  std::vector<FoundUser> users;
  auto reader = LineReader::TryOpen(UserListPath(node));
  if (!reader) return users;
  std::string line, number;
  while (reader->Next(line)) {
    if (line.empty()) continue;
    if (!reader->Next(number)) break;
    users.push_back(FoundUser{ParseWholeNumber(number), line});
  }
  return users;
}

bool UpdateUserRecord(const BoardFiles& node, int number,
                      const std::function<void(UserRecord&)>& change) {
  FileLock lock(UserFilePath(node, number, ".dat"));
  std::optional<UserRecord> record = ReadUserRecord(node, number);
  if (!record) return false;
  // If `change` throws, nothing is written and the lock is released.
  change(*record);
  WriteUserRecord(node, number, *record);
  return true;
}

RemovedAccount DeleteUserAccount(const BoardFiles& node, int number) {
  RemovedAccount removed;
  {
    // AddUserRecord holds this same lock while it appends to user.lst, so a new user's pair cannot
    // be lost in the rewrite.
    FileLock numbering(StatusFilePath(node));
    removed.listed = DropFromList(node, number);
  }
  removed.record = RemoveLocked(UserFilePath(node, number, ".dat"));
  removed.extension = RemoveLocked(UserFilePath(node, number, ".ext"));
  removed.mailbox = RemoveLocked(MailboxPath(node, number));
  SetAccountLocked(node, number, false);
  return removed;
}

}  // namespace tolvan

// The record is written before the count and the list, so a node killed in between never
// leaves a listed name without its record: at worst a record nobody counted yet, which the
// next new user's record replaces.
#include "data/user_numbers.h"

#include "data/status_file.h"
#include "data/user_files.h"
#include "platform/files.h"

namespace tolvan {

namespace {

bool NameListed(const BoardFiles& board, const std::string& name) {
  auto reader = LineReader::TryOpen(UserListPath(board));
  if (!reader) return false;
  std::string line, number;
  while (reader->Next(line)) {
    if (line.empty()) continue;
    if (line == name) return true;
    if (!reader->Next(number)) break;
  }
  return false;
}

}  // namespace

int AddUserRecord(const BoardFiles& board, const UserRecord& record, const std::string& lastCaller) {
  FileLock lock(StatusFilePath(board));
  if (NameListed(board, record.userName)) return 0;
  StatusFile status = ReadOrCreateStatusFile(board);
  const int number = ParseWholeNumber(status.totalUsers) + 1;
  WriteUserRecord(board, number, record);
  status.totalUsers = NumberText(number);
  status.lastCaller = lastCaller;
  WriteStatusFile(board, status);
  AppendRecord(UserListPath(board), CrLfLines({record.userName, NumberField(number)}));
  return number;
}

}  // namespace tolvan

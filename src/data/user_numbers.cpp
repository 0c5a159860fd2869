// The record is written before the count and the list, so a node killed in between never
// leaves a listed name without its record: at worst a record nobody counted yet, which the
// next new user's record replaces.
#include "data/user_numbers.h"

#include <set>

#include "data/status_file.h"
#include "data/user_files.h"
#include "os/files.h"

namespace tolvan {

namespace {

struct UserList {
  bool nameListed = false;
  std::set<int> numbers;
};

UserList ReadUserList(const BoardFiles& board, const std::string& name) {
  UserList list;
  auto reader = LineReader::TryOpen(UserListPath(board));
  if (!reader) return list;
  std::string line, number;
  while (reader->Next(line)) {
    if (line.empty()) continue;
    if (line == name) list.nameListed = true;
    if (!reader->Next(number)) break;
    list.numbers.insert(ParseWholeNumber(number));
  }
  return list;
}

}  // namespace

int AddUserRecord(const BoardFiles& board, const UserRecord& record, const std::string& lastCaller) {
  FileLock lock(StatusFilePath(board));
  const UserList list = ReadUserList(board, record.userName);
  if (list.nameListed) return 0;
  StatusFile status = ReadOrCreateStatusFile(board);
  // A status.dat made afresh (lost, or restored from an old copy) counts fewer users than
  // are listed: the next number is past every listed one, so no record is written over.
  int number = ParseWholeNumber(status.totalUsers) + 1;
  while (list.numbers.count(number)) ++number;
  WriteUserRecord(board, number, record);
  status.totalUsers = NumberText(number);
  status.lastCaller = lastCaller;
  WriteStatusFile(board, status);
  AppendRecord(UserListPath(board), CrLfLines({record.userName, NumberField(number)}));
  return number;
}

}  // namespace tolvan

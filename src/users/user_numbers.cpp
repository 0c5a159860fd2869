// New user numbers. The users total in status.dat is the last number given out; the lock on
// status.dat covers the name check, the count and the append to user.lst, so two nodes never
// give out one number twice or list one name twice. The record is written before the count
// and the list, so a node killed in between never leaves a listed name without its record:
// at worst a record nobody counted yet, which the next new user's record replaces.
#include <string>

#include "data/status_file.h"
#include "platform/files.h"
#include "users/user_files.h"

namespace tolvan {

namespace {

bool NameListed(const Node& node, const std::string& name) {
  auto reader = LineReader::TryOpen(UserListPath(node));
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

int AssignUserNumber(Node& node) {
  FileLock lock(StatusFilePath(node));
  if (NameListed(node, node.user.userName)) return 0;
  StatusFile status = ReadOrCreateStatusFile(node);
  const int number = ParseWholeNumber(status.totalUsers) + 1;
  node.call.userNumber = number;
  SaveUser(node);
  status.totalUsers = NumberText(number);
  status.lastCaller = node.user.userName + "/" + node.clock.TimeText();
  WriteStatusFile(node, status);
  AppendRecord(UserListPath(node), CrLfLines({node.user.userName, NumberField(number)}));
  return number;
}

}  // namespace tolvan

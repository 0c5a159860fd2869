#include "qwk/caller_drop_files.h"

#include <cstdlib>
#include <vector>

#include "data/user_files.h"
#include "os/files.h"
#include "text/letter_case.h"

namespace tolvan::qwk {

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  auto reader = LineReader::TryOpen(path);
  if (!reader) return lines;
  for (std::string line; reader->Next(line);) lines.push_back(line);
  return lines;
}

// The node's own drop-file folder (TOLVAN_DROPDIR), else the board's home as on older boards.
std::string DropFile(const Node& node, const std::string& name) {
  const char* folder = std::getenv("TOLVAN_DROPDIR");
  if (folder && *folder) return ResolvePath(folder, name);
  return node.HomePath("\\" + name);
}

}  // namespace

std::optional<DropFileCaller> ReadDropFileCaller(const Node& node) {
  std::vector<std::string> callInfo = Lines(DropFile(node, "CALLINFO.BBS"));
  std::vector<std::string> dorInfo = Lines(DropFile(node, "DORINFO1.DEF"));
  if (callInfo.size() < 8 || dorInfo.size() < 10) return std::nullopt;
  DropFileCaller caller;
  caller.userNumber = ParseWholeNumber(callInfo[7]);
  caller.ansi = dorInfo[9] == "1";
  if (caller.userNumber <= 0) return std::nullopt;
  // The number must name the caller the files name, not whoever holds it now.
  std::optional<UserRecord> record = ReadUserRecord(node, caller.userNumber);
  if (!record || ToUpper(record->userName) != ToUpper(callInfo[0])) return std::nullopt;
  caller.userName = record->userName;
  return caller;
}

}  // namespace tolvan::qwk

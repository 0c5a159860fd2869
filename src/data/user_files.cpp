// The user record and the name list: finding a caller by number or name, reading and writing
// the 15-line record.
#include "data/user_files.h"

#include <array>
#include <charconv>
#include <vector>

#include "os/files.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

// The record's lines in file order.
constexpr std::array<std::string UserRecord::*, 15> kRecordLines = {
    &UserRecord::userName,   &UserRecord::realName,      &UserRecord::phone,
    &UserRecord::screenSize, &UserRecord::computer,      &UserRecord::address,
    &UserRecord::cityState,  &UserRecord::zipCode,       &UserRecord::occupation,
    &UserRecord::birthDate,  &UserRecord::gotNumberFrom, &UserRecord::userNote,
    &UserRecord::password,   &UserRecord::securityLevel, &UserRecord::ibmGraphics,
};

// A user number typed as digits; nothing else may ever become part of a file name.
std::optional<int> TypedNumber(const std::string& typed) {
  if (typed.empty()) return std::nullopt;
  for (char c : typed) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int number = 0;
  auto res = std::from_chars(typed.data(), typed.data() + typed.size(), number);
  if (res.ec != std::errc() || res.ptr != typed.data() + typed.size()) return std::nullopt;
  return number;
}

std::optional<FoundUser> FindInList(const BoardFiles& node, const std::string& name,
                                    bool anyCase = false) {
  auto reader = LineReader::TryOpen(UserListPath(node));
  if (!reader) return std::nullopt;
  std::string line;
  while (reader->Next(line)) {
    if (line.empty()) continue;
    std::string number;
    if (!reader->Next(number)) break;
    if (line == name || (anyCase && ToUpper(line) == ToUpper(name)))
      return FoundUser{ParseWholeNumber(number), line};
  }
  return std::nullopt;
}

}  // namespace

bool IsReservedName(const std::string& name) {
  const auto startsWith = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  return name == "Con" || (name.size() == 4 && startsWith("Com")) || startsWith("Lpt") ||
         startsWith("Aux") || (name.size() == 5 && startsWith("Gate"));
}

std::optional<FoundUser> FindListedUser(const BoardFiles& node, const std::string& name) {
  return FindInList(node, name);
}

std::optional<FoundUser> FindListedUserAnyCase(const BoardFiles& node, const std::string& name) {
  return FindInList(node, name, true);
}

std::string UserFilePath(const BoardFiles& node, int number, const std::string& extension) {
  return node.HomePath("\\user\\" + std::to_string(number) + extension);
}

std::string UserListPath(const BoardFiles& node) {
  return node.HomePath("\\user\\user.lst");
}

std::optional<FoundUser> FindUser(BoardFiles& node, const std::string& typed) {
  if (auto number = TypedNumber(typed)) {
    // The file named as typed must exist: "007" is no name for 7.dat. A damaged record
    // still names its user: the number must never pass for a new caller's name.
    if (FileExists(node.HomePath("\\user\\" + typed + ".dat"))) {
      auto record = ReadUserRecord(node, *number);
      return FoundUser{*number, record ? record->userName : ""};
    }
  }
  return FindInList(node, typed);
}

std::optional<UserRecord> ReadUserRecord(const BoardFiles& node, int number) {
  auto reader = LineReader::TryOpen(UserFilePath(node, number, ".dat"));
  if (!reader) return std::nullopt;
  UserRecord record;
  for (auto field : kRecordLines) {
    if (!reader->Next(record.*field)) return std::nullopt;
  }
  return record;
}

void WriteUserRecord(const BoardFiles& node, int number, const UserRecord& record) {
  std::vector<std::string> lines;
  for (auto field : kRecordLines) lines.push_back(record.*field);
  WriteFileAtomic(UserFilePath(node, number, ".dat"), CrLfLines(lines));
}

}  // namespace tolvan

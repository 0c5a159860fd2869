#pragma once
// User records (user/<n>.dat) and the name list (user/user.lst).
#include <optional>
#include <string>

#include "config/board_files.h"
#include "node/user_record.h"

namespace tolvan {

struct FoundUser {
  int number = 0;
  std::string userName;
};

// <homeDir>\user\<number><extension>, e.g. UserFilePath(node, 5, ".eml").
std::string UserFilePath(const BoardFiles& node, int number, const std::string& extension);
std::string UserListPath(const BoardFiles& node);

// The device names (Con, Com1, Lpt..., Aux..., Gate1) that callers type hoping to reach a
// device: no user may have one.
bool IsReservedName(const std::string& name);

// By number (digits naming an existing record, even a damaged one: userName is empty
// then) or by name through the list.
std::optional<FoundUser> FindUser(BoardFiles& node, const std::string& typed);
// The name alone, searched in user.lst (never taken as a number).
std::optional<FoundUser> FindListedUser(const BoardFiles& node, const std::string& name);
// The same, matching the name in any letter case (addressees written elsewhere than here).
std::optional<FoundUser> FindListedUserAnyCase(const BoardFiles& node, const std::string& name);
// The 15 lines of <number>.dat; nothing when the file is missing or short.
std::optional<UserRecord> ReadUserRecord(const BoardFiles& node, int number);
// Rewrites <number>.dat whole with the record's 15 lines.
void WriteUserRecord(const BoardFiles& node, int number, const UserRecord& record);

}  // namespace tolvan

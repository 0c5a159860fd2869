#pragma once
// User records (user/<n>.dat), extensions (user/<n>.ext) and the name list (user/user.lst).
#include <optional>
#include <string>

#include "node/node.h"

namespace tolvan {

struct FoundUser {
  int number = 0;
  std::string userName;
};

// <homeDir>\user\<number><extension>, e.g. UserFilePath(node, 5, ".eml").
std::string UserFilePath(const Node& node, int number, const std::string& extension);
std::string UserListPath(const Node& node);

// The device names (Con, Com1, Lpt..., Aux..., Gate1) that callers type hoping to reach a
// device: no user may have one.
bool IsReservedName(const std::string& name);

// By number (digits naming an existing record, even a damaged one: userName is empty
// then) or by name through the list.
std::optional<FoundUser> FindUser(Node& node, const std::string& typed);
// The name alone, searched in user.lst (never taken as a number).
std::optional<FoundUser> FindListedUser(const Node& node, const std::string& name);
// The 15 lines of <number>.dat; nothing when the file is missing or short.
std::optional<UserRecord> ReadUserRecord(const Node& node, int number);
void LoadUser(Node& node, int number);
void SaveUser(Node& node);
void LoadExtension(Node& node);
void SaveExtension(Node& node);
// Gives the new caller the next number (locked against other nodes), saves the record under
// it and lists the name; returns 0, giving out nothing, when another node listed the same
// name meanwhile.
int AssignUserNumber(Node& node);

}  // namespace tolvan

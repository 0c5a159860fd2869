#pragma once
// User records (user/<n>.dat), extensions (user/<n>.ext) and the name list (user/user.lst).
#include <optional>
#include <string>

#include "config/node.h"

namespace tolvan {

struct FoundUser {
  int number = 0;
  std::string userName;
};

std::optional<FoundUser> FindUser(Node& node, const std::string& typed);
void LoadUser(Node& node, int number);
void SaveUser(Node& node);
void LoadExtension(Node& node);
void SaveExtension(Node& node);
// Gives the new caller the next number (locked against other nodes); returns it.
int AssignUserNumber(Node& node);

}  // namespace tolvan

// The new caller's number, given out by the data layer under status.dat's lock.
#include "data/password.h"
#include "data/user_numbers.h"
#include "users/hash_turns.h"
#include "users/user_files.h"

namespace tolvan {

int AssignUserNumber(Node& node) {
  UserRecord& user = node.user;
  if (!user.password.empty() && !IsPasswordHash(user.password))
    user.password = HashPasswordInTurn(node, user.password);
  const int number = AddUserRecord(node, user, user.userName + "/" + node.clock.TimeText());
  if (number != 0) node.call.userNumber = number;
  return number;
}

}  // namespace tolvan

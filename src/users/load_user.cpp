// Loading the caller's record into the call and saving it back.
#include <cerrno>
#include <stdexcept>

#include "data/password.h"
#include "os/failure.h"
#include "os/files.h"
#include "users/hash_turns.h"
#include "users/user_files.h"

namespace tolvan {

void LoadUser(Node& node, int number) {
  auto record = ReadUserRecord(node, number);
  if (!record) {
    errno = ENOENT;
    ThrowErrno("Cannot read user record " + std::to_string(number));
  }
  node.user = *record;
  node.call.userNumber = number;
  node.call.userLoaded = true;
  node.call.graphicsAllowed = node.user.ibmGraphics == "Yes";
  node.call.securityLevel = ParseWholeNumber(node.user.securityLevel);
  LoadExtension(node);
}

// A password still in the clear (typed just now, or from an older installation) is hashed
// here, so no plain text reaches the disk.
void SaveUser(Node& node) {
  if (node.call.userNumber <= 0) throw std::logic_error("No user number to save the record under");
  UserRecord& user = node.user;
  if (!user.password.empty() && !IsPasswordHash(user.password))
    user.password = HashPasswordInTurn(node, user.password);
  WriteUserRecord(node, node.call.userNumber, user);
}

}  // namespace tolvan

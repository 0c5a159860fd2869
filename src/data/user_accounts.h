#pragma once
// Whole accounts: the listed users, a change to one record, and the removal of an account
// with all its files. The changes take the locks the nodes take for the same files.
#include <functional>
#include <vector>

#include "config/board_files.h"
#include "data/user_files.h"

namespace tolvan {

// The pairs of user.lst in file order (empty name lines skipped, a name without its number
// line at the end dropped).
std::vector<FoundUser> ReadUserList(const BoardFiles& node);

// Reads <number>.dat, lets `change` edit it and rewrites it whole, under the record's lock;
// false (nothing written) when the record cannot be read.
bool UpdateUserRecord(const BoardFiles& node, int number,
                      const std::function<void(UserRecord&)>& change);

struct RemovedAccount {
  bool listed = false;  // pairs were taken out of user.lst
  bool record = false;
  bool extension = false;
  bool mailbox = false;
};

// Takes the number's pairs out of user.lst under the lock that numbers new users, then
// deletes the record, the extension and the mailbox (each under its own lock) and the lock
// on the account. The users total in status.dat stays as it is, so the number is never
// given out again.
RemovedAccount DeleteUserAccount(const BoardFiles& node, int number);

}  // namespace tolvan

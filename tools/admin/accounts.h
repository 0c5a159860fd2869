#pragma once
// Finding the account a command names, and the rule that a user who is online is not
// changed behind their node's back.
#include <optional>
#include <string>

#include "admin/admin_board.h"
#include "node/user_record.h"

namespace admin {

struct Account {
  int number = 0;
  std::string userName;                      // CP437, as stored
  std::optional<tolvan::UserRecord> record;  // nothing when <number>.dat cannot be read
};

// A user number, or a name: as listed, else the one listed name that differs only in
// letter case. Throws AdminError when there is no such account.
Account FindAccount(AdminBoard& board, const std::string& typed);

// "Jane Doe (#3)" for messages.
std::string Named(const Account& account);

// The node sees the record and extension it loaded until the end of the call, and writes
// them back then: a change to an online user is refused (kRefused) unless `force`, which
// warns on standard error instead.
void RefuseIfOnline(AdminBoard& board, const Account& account, bool force);

}  // namespace admin

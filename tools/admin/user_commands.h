#pragma once
// The commands on users: users, show, level, password, lock, unlock, delete.
#include <functional>
#include <ostream>
#include <string>

#include "admin/accounts.h"
#include "admin/admin_args.h"
#include "admin/admin_board.h"

namespace admin {

void ListUsers(AdminBoard& board, std::ostream& out);
void ShowUser(AdminBoard& board, const AdminArgs& args, std::ostream& out);
void SetLevel(AdminBoard& board, const AdminArgs& args, std::ostream& out);
void SetPassword(AdminBoard& board, const AdminArgs& args, std::ostream& out);
// Stores the hash of the password `typed` gives (asked only once the account may be changed)
// as the account's, and logs it without the password. Fails for a user online unless forced.
void ResetPassword(AdminBoard& board, const Account& account, bool force,
                   const std::function<std::string()>& typed);
void SetLocked(AdminBoard& board, const AdminArgs& args, bool locked, std::ostream& out);
void DeleteUser(AdminBoard& board, const AdminArgs& args, std::ostream& out);

// A level as the board takes it: a whole number from 1 to 99, digits only.
int ParseLevel(const std::string& text);

}  // namespace admin

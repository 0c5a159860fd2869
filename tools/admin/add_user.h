#pragma once
// add-user NAME: an account made from the shell, as the application would make it.
#include <ostream>

#include "admin/admin_args.h"
#include "admin/admin_board.h"

namespace admin {

void AddUser(AdminBoard& board, const AdminArgs& args, std::ostream& out);

// The name as the board stores it (CP437, proper-cased); throws AdminError when the log-on
// prompt could not take it.
std::string CheckedUserName(const std::string& typed);

}  // namespace admin

#pragma once
// The failed log-ons the nodes count (logonfails.dat): `logons` shows them per account and
// per address, `logons clear [ACCOUNT|ADDRESS]` forgets them, so a sysop can open an account
// or an address again before its 15 minutes are up.
#include <ostream>

#include "admin/admin_args.h"
#include "admin/admin_board.h"

namespace admin {

void FailedLogons(AdminBoard& board, const AdminArgs& args, std::ostream& out);

}  // namespace admin

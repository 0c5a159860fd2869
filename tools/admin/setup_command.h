#pragma once
// setup: what `tolvan --new-board` does for a new board, on one that exists (the package's
// first board, a copied demo board): its names, the texts and screens that carry them, and
// the sysop's account.
#include <ostream>

#include "admin/admin_args.h"
#include "admin/admin_board.h"

namespace admin {

void SetUpBoard(AdminBoard& board, const AdminArgs& args, std::ostream& out);

}  // namespace admin

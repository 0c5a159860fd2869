#pragma once
// The commands that read the board: bases, areas, online.
#include <ostream>

#include "admin/admin_board.h"

namespace admin {

void ListBases(AdminBoard& board, std::ostream& out);
void ListAreas(AdminBoard& board, std::ostream& out);
void ListOnline(AdminBoard& board, std::ostream& out);

}  // namespace admin

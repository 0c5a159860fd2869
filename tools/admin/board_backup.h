#pragma once
// backup FILE: the whole board in one ZIP archive, taken while nodes run. Every file that
// its writers change under a lock is read under that lock, so no half-written record, and
// no message base whose index disagrees with its messages, goes in.
#include <ostream>

#include "admin/admin_args.h"
#include "admin/admin_board.h"

namespace admin {

void BackUpBoard(AdminBoard& board, const AdminArgs& args, std::ostream& out);

// The lock a writer of `relative` (a path from the board's folder) takes: the file whose
// companion ".lck" it locks, from the board's folder; empty when it takes none.
std::string WritersLock(const std::string& dir, const std::string& relative);

}  // namespace admin

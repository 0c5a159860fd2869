#pragma once
// add-file: lists a file that is already in an area's folder, as an upload would have.
#include <ostream>

#include "admin/admin_args.h"
#include "admin/admin_board.h"

namespace admin {

// The longest description a list record holds.
inline constexpr size_t kLongestDescription = 51;

void AddFile(AdminBoard& board, const AdminArgs& args, std::ostream& out);

}  // namespace admin

#pragma once
// restore FILE DIR: a working board in DIR, new or empty, from an archive `backup` wrote.
#include <ostream>

#include "admin/admin_args.h"

namespace admin {

void RestoreBoard(const AdminArgs& args, std::ostream& out);

// A name from the archive that stays inside the board's folder: relative, no "..", no
// empty or "." steps. False for anything else, which restore refuses.
bool SafeEntryName(const std::string& name);

}  // namespace admin

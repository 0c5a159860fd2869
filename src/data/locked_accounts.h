#pragma once
// user/locked.lst: the numbers of the accounts the sysop has locked, one a line. A locked
// account is refused at log-on. Every change is made under the file's lock and replaces the
// file whole.
#include <set>
#include <string>

#include "config/board_files.h"

namespace tolvan {

std::string LockedListPath(const BoardFiles& node);
// The locked numbers; none when the file is missing.
std::set<int> ReadLockedAccounts(const BoardFiles& node);
bool AccountLocked(const BoardFiles& node, int userNumber);
// Locks or unlocks `userNumber`; false when it already was so (the file is left alone).
bool SetAccountLocked(const BoardFiles& node, int userNumber, bool locked);

}  // namespace tolvan

#pragma once
// New user numbers. The users total in status.dat is the last number given out; the lock on
// status.dat covers the name check, the count and the append to user.lst, so two nodes never
// give out one number twice or list one name twice.
#include <string>

#include "config/board_files.h"
#include "node/user_record.h"

namespace tolvan {

// Gives `record` the next number: writes <n>.dat, raises the users total (status.dat's last
// caller becomes `lastCaller`) and lists the name. Returns 0, giving out nothing, when the
// name is listed already. The password field is written as it stands (hash it first).
int AddUserRecord(const BoardFiles& board, const UserRecord& record, const std::string& lastCaller);

}  // namespace tolvan

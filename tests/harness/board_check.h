#pragma once
// Checks that a board's data files are whole, as a crash or hostile input must leave them:
// every record complete, the user list in pairs, the counters numeric. Each returns the
// faults found as readable lines (empty when the files are sound).
#include <string>
#include <vector>

#include "harness/test_board.h"

namespace tolvan::test {

// user/user.lst, user/<n>.dat and user/<n>.ext.
std::vector<std::string> UserFileFaults(const TestBoard& board);
// data/status.dat.
std::vector<std::string> StatusFileFaults(const TestBoard& board);
// The trapped errors in error.log (empty when there is none).
std::string TrappedErrors(const TestBoard& board);

}  // namespace tolvan::test

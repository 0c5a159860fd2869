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
// msgs/<stem>.dat and .idx: whole records numbered 1..n and the index counting them. A kill
// between a store's two writes leaves the index one short of the file, or one over it after
// a purge; `indexMayLagOne` lets that pass (the next store puts it right).
std::vector<std::string> MessageBaseFaults(const TestBoard& board, bool indexMayLagOne = false);
// user/<n>.eml: whole mail records.
std::vector<std::string> MailboxFaults(const TestBoard& board);
// data/<stem>.dat for every area of areas.dat: whole list records.
std::vector<std::string> FileListFaults(const TestBoard& board);
// Work files a crash leaves behind anywhere below the board: the temporary file of a rewrite
// and the receiving directory of an upload. Their paths, from the board directory.
std::vector<std::string> LeftoverFiles(const TestBoard& board);
// Every check above but the leftovers, in one list.
std::vector<std::string> DataFileFaults(const TestBoard& board, bool indexMayLagOne = false);
// The trapped errors in error.log (empty when there is none).
std::string TrappedErrors(const TestBoard& board);

}  // namespace tolvan::test

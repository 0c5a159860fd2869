#pragma once
// An account made outside a call (a new board's sysop, tolvan-admin add-user): the record an
// application would have written, with the name checked as the log-on prompt checks it.
#include <string>

#include "config/board_files.h"

namespace tolvan {

// What the log-on prompt could never take as a name (too long, a '|' code, the record mark,
// a control character, a device name), as a message; empty when the name is fine.
std::string AccountNameFault(const std::string& properCased);

struct NewAccount {
  std::string name;      // proper-cased
  std::string password;  // as typed; stored as the hash of its upper case
  int level = 50;
};

// Writes the record and lists the name under the numbering lock. Returns the new number, or
// 0 (nothing written) when the name is listed already, in any letter case.
int MakeAccount(const BoardFiles& board, const NewAccount& account);

}  // namespace tolvan

#pragma once
// A password hash takes passwordMemLimitKb of memory while it runs, so at most
// maxConcurrentHashes of them run at once across all the board's nodes: each takes a slot
// of data/hashslots.lck first. A node that finds every slot taken tells the caller
// "One Moment..." and waits its turn.
#include <string>

#include "node/node.h"

namespace tolvan {

// PasswordMatches and HashPassword, each in its turn. A password still stored in the clear
// needs no hash and no turn.
bool PasswordMatchesInTurn(Node& node, const std::string& stored, const std::string& typed);
std::string HashPasswordInTurn(Node& node, const std::string& upperCased);

}  // namespace tolvan

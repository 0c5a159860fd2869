#pragma once
// Who is on the line, from the drop files the node wrote before it started this program (in
// its folder TOLVAN_DROPDIR):
// CALLINFO.BBS (name and user number), DORINFO1.DEF (ANSI or not).
#include <optional>
#include <string>

#include "node/node.h"

namespace tolvan::qwk {

struct DropFileCaller {
  int userNumber = 0;
  std::string userName;
  bool ansi = false;
};

// Nothing when the files are missing or name no user of the board.
std::optional<DropFileCaller> ReadDropFileCaller(const Node& node);

}  // namespace tolvan::qwk

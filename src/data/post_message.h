#pragma once
// A message posted into a base as the board posts it: stored under the base's lock with the
// purge of a full base, and the system total in status.dat kept.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/board_files.h"
#include "data/base_files.h"
#include "data/message_record.h"
#include "node/message_state.h"

namespace tolvan {

struct PostResult {
  StoreResult stored;
  std::optional<int64_t> systemTotal;  // the new total, when the post raised it
};

// Raises the system total of public messages in status.dat under its lock and returns it:
// by one for a post that did not replace a purged message (a tosser adds a packet's at once).
int64_t RaiseSystemTotal(const BoardFiles& node, int64_t added = 1);

// The line a base with originLine "Yes" adds after every message saved in it.
std::string OriginLine(const Identity& id);

PostResult PostMessage(const BoardFiles& node, const MessageBase& base, const MessageRecord& header,
                       std::string_view text);

}  // namespace tolvan

#pragma once
// The message operations on the current base that the menu, the reader and the posting
// flow share: its count and the store of a composed message.
#include "data/base_files.h"
#include "node/node.h"

namespace tolvan {

// Reads the current base's index into messageCount / messageCountText. A base without an
// index counts 0; outside a new-scan the caller is told "No Messages In" and the message menu
// is entered.
void LoadMessageCount(Node& node);

// Stores the composition in the current base unless it was aborted, keeps the system total,
// clears the composition, refreshes the count and purges a base that overflowed.
void StorePublicMessage(Node& node);

// Stores one message in `base` (its number, index and purge under the base's lock) and keeps
// the system total in status.dat. `text` is the composition without its final line end;
// record marks in it are replaced. The posting flow and the board's programs store this way.
StoreResult StoreInBase(Node& node, const MessageBase& base, const MessageRecord& header,
                        std::string_view text);

}  // namespace tolvan

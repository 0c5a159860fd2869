#pragma once
// The chat room that callers on any node can join: talk/room.txt in the home directory holds
// its lines, each node shows the lines added since its caller came in and appends what its
// caller types, with a line when a caller joins or leaves.
#include <string>
#include <vector>

#include "node/node.h"

namespace tolvan {

// Appends one line (cleaned as every caller text) to the room.
void SayInRoom(const Node& node, const std::string& line);
// The whole lines added to the room from `offset` on; `offset` moves past them.
std::vector<std::string> RoomLinesFrom(const Node& node, int64_t& offset);

// The talk menu's R: the caller is in the room until they type /Q.
void ChatRoom(Node& node);

}  // namespace tolvan

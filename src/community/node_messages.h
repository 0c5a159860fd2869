#pragma once
// One-line messages from a caller on one node to the caller on another, kept in
// talk/user<number>.msg in the home directory until the receiver's next menu prompt shows
// them, in this call or the next.
#include <string>
#include <vector>

#include "node/node.h"

namespace tolvan {

// The folder the nodes talk through.
std::string TalkFolder(const Node& node);

// Leaves `text` (cleaned as every caller text) for the user `toName`; false when no such
// user is listed.
bool SendNodeMessage(const Node& node, const std::string& toName, const std::string& text);

// Takes the messages waiting for this node's caller.
std::vector<std::string> TakeNodeMessages(const Node& node);

// The hook of a waiting menu prompt: shows the messages on lines of their own above the
// prompt, which is then printed again.
void ShowNodeMessages(Node& node);

// The talk menu's M: who's online, a node number and a line for its caller.
void SendNodeMessageDialog(Node& node);

}  // namespace tolvan

#pragma once
// node<n>.dat, through which nodes see who is on each other's line; node<n>.now, which tells
// the board's programs what the call is doing; and node<n>.end, through which the sysop's
// programs ask the node to end its call.
#include <string>

#include "node/node.h"

namespace tolvan {

std::string NodeFilePath(const Node& node, const std::string& nodeId);
void WriteNodeFile(Node& node);
// Removes the node's node<n>.dat, node<n>.now and any request to end the call.
void DeleteNodeFile(Node& node);

// Writes node<n>.now (the call's activity and id) when the activity has changed since it
// was last written; nothing between calls.
void PublishActivity(Node& node);
// True when node<n>.end asks to end this call (it names this call's id). The request is
// taken away either way, so a request for a call that has ended never ends the next one.
bool EndOfCallRequested(Node& node);

}  // namespace tolvan

#pragma once
// node<n>.dat, through which nodes see who is on each other's line.
#include <string>

#include "node/node.h"

namespace tolvan {

std::string NodeFilePath(const Node& node, const std::string& nodeId);
void WriteNodeFile(Node& node);
void DeleteNodeFile(Node& node);

}  // namespace tolvan

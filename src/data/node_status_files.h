#pragma once
// The node<n>.dat files in the working directory: each node keeps its own while a caller is
// logged on, so they tell who is online where.
#include <optional>
#include <string>
#include <vector>

#include "config/board_files.h"

namespace tolvan {

struct NodeStatus {
  int node = 0;
  std::string userName;
  std::string connectSpeed;
  std::string cityState;
  std::string portName;
};

// Every node file present, by node number; an idle node between busy ones is a gap, not
// the end. Lines missing from a file read as empty values.
std::vector<NodeStatus> ReadNodeStatusFiles(const BoardFiles& node);
// The node on which `userName` is logged on right now.
std::optional<int> NodeOfUser(const BoardFiles& node, const std::string& userName);

}  // namespace tolvan

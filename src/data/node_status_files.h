#pragma once
// The node<n>.dat files in the working directory: each node keeps its own while a caller is
// logged on, so they tell who is online where.
#include <map>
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
// What a node in a call is doing, from its node<n>.now (there from the call's first key
// wait, logged on or not, until its end).
struct NodeActivity {
  std::string activity;  // "Main Menu", "User Login" ...
  std::string callId;    // names the call in a request to end it
};
std::map<int, NodeActivity> ReadNodeActivities(const BoardFiles& node);
// Asks node `nodeNumber` to end the call `callId`: it does at its next key wait (a door or
// transfer in progress first returns). A request for a call that has ended is dropped.
void RequestEndOfCall(const BoardFiles& node, int nodeNumber, const std::string& callId);

// The node on which `userName` is logged on right now.
std::optional<int> NodeOfUser(const BoardFiles& node, const std::string& userName);

}  // namespace tolvan

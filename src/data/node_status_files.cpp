/*
 * Reads the small files in the working directory that describe the running nodes, and writes the
 * request to end a call. Both readers use NodeNumberOf to turn a file name into a node number or
 * reject it. Nothing is locked or kept between calls, so each call sees the files as they are
 * then, and one that cannot be opened is passed over.
 */
#include "data/node_status_files.h"

#include <algorithm>
#include <charconv>

#include "os/files.h"

namespace tolvan {

namespace {

// n of "node<n><extension>" for the node numbers a node runs as (1 to 999, no leading
// zeros); nothing for any other name.
std::optional<int> NodeNumberOf(const std::string& file, const std::string& extension = ".dat") {
  // For node12.dat this is 8 and the name has 10 characters, which leaves two digits from position
  // 4. A name no longer than this has no digits.
  const size_t fixed = 4 + extension.size();
  if (!file.starts_with("node") || !file.ends_with(extension) || file.size() <= fixed)
    return std::nullopt;
  const std::string digits = file.substr(4, file.size() - fixed);
  // The limit of three digits also means the conversion below cannot overflow.
  if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  int number = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Writing the number back refuses leading zeros: node007.dat gives 7, hence node7.dat, which is
  // another name. So no two files with one extension yield the same node.
  if (number <= 0 || "node" + std::to_string(number) + extension != file) return std::nullopt;
  return number;
}

}  // namespace

std::vector<NodeStatus> ReadNodeStatusFiles(const BoardFiles& node) {
  std::vector<NodeStatus> found;
  for (const std::string& file : ListFiles(node.WorkPath(""))) {
    const std::optional<int> number = NodeNumberOf(file);
    if (!number) continue;
    auto reader = LineReader::TryOpen(node.WorkPath(file));
    if (!reader) continue;  // the node hung up meanwhile
    NodeStatus status;
    status.node = *number;
    // The order is that of the file's lines. A short file leaves the remaining fields as they
    // began, and the node is still listed.
    for (std::string* field :
         {&status.userName, &status.connectSpeed, &status.cityState, &status.portName})
      if (!reader->Next(*field)) break;
    found.push_back(status);
  }
  // Sorted by number, because sorting by name would put node10 before node2.
  std::sort(found.begin(), found.end(),
            [](const NodeStatus& a, const NodeStatus& b) { return a.node < b.node; });
  return found;
}

std::map<int, NodeActivity> ReadNodeActivities(const BoardFiles& node) {
  std::map<int, NodeActivity> found;
  for (const std::string& file : ListFiles(node.WorkPath(""))) {
    const std::optional<int> number = NodeNumberOf(file, ".now");
    if (!number) continue;
    auto reader = LineReader::TryOpen(node.WorkPath(file));
    if (!reader) continue;
    // The entry is made as soon as the file opens, so an empty file still lists its node.
    NodeActivity& now = found[*number];
    if (reader->Next(now.activity)) reader->Next(now.callId);
  }
  return found;
}

void RequestEndOfCall(const BoardFiles& node, int nodeNumber, const std::string& callId) {
  // The request for node 5 is node5.end, with the call id as its one line.
  WriteFileAtomic(node.WorkPath("node" + std::to_string(nodeNumber) + ".end"),
                  CrLfLines({callId}));
}

std::optional<int> NodeOfUser(const BoardFiles& node, const std::string& userName) {
  // The match is exact, letter case included. The list is in node order, so a user on two nodes
  // gives the lower number.
  for (const NodeStatus& status : ReadNodeStatusFiles(node))
    if (status.userName == userName) return status.node;
  return std::nullopt;
}

}  // namespace tolvan

#include "node/node_files.h"

#include <algorithm>

#include "platform/files.h"

namespace tolvan {

std::string NodeFilePath(const Node& node, const std::string& nodeId) {
  return node.WorkPath("node" + nodeId + ".dat");
}

void WriteNodeFile(Node& node) {
  WriteFileAtomic(NodeFilePath(node, node.NodeId()),
                  CrLfLines({node.user.userName, node.call.connectSpeed, node.user.cityState,
                             node.config.PortName()}));
}

void DeleteNodeFile(Node& node) { RemoveFile(NodeFilePath(node, node.NodeId())); }

std::vector<int> NodesWithCallers(const Node& node) {
  std::vector<int> numbers;
  for (const std::string& file : ListFiles(node.WorkPath(""))) {
    if (!file.starts_with("node") || !file.ends_with(".dat")) continue;
    const int number = NodeNumber(file.substr(4, file.size() - 8));
    if (number > 0) numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace tolvan

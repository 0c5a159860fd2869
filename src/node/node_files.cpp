#include "node/node_files.h"

#include "os/files.h"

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

}  // namespace tolvan

#include "node/node_files.h"

#include "platform/files.h"

namespace tolvan {

std::string StatusFilePath(const Node& node) { return node.HomePath("\\data\\status.dat"); }

StatusFile ReadStatusFile(const Node& node) {
  LineReader reader(StatusFilePath(node));
  StatusFile s;
  s.lastCaller = reader.Line();
  s.totalMessages = reader.Line();
  s.totalCallers = reader.Line();
  s.totalUsers = reader.Line();
  s.lastDate = reader.Line();
  return s;
}

StatusFile ReadOrCreateStatusFile(const Node& node) {
  if (!FileExists(StatusFilePath(node))) {
    StatusFile initial{"SysOp/00:00:00", " 0", " 0", " 0", node.clock.DateText()};
    WriteStatusFile(node, initial);
  }
  return ReadStatusFile(node);
}

void WriteStatusFile(const Node& node, const StatusFile& s) {
  WriteFileAtomic(StatusFilePath(node), CrLfLines({s.lastCaller, s.totalMessages,
                                                   s.totalCallers, s.totalUsers, s.lastDate}));
}

StatusFile RecordLogon(Node& node) {
  FileLock lock(StatusFilePath(node));
  StatusFile before = ReadStatusFile(node);
  StatusFile after = before;
  after.totalCallers = NumberText(static_cast<int64_t>(ParseNumber(before.totalCallers)) + 1);
  after.lastCaller = node.user.userName + "/" + node.clock.TimeText();
  after.lastDate = node.clock.DateText();
  WriteStatusFile(node, after);
  // The screens of this call show the counters as read at log-on: the previous caller.
  node.stats = {before.lastCaller, before.totalMessages, before.totalCallers, before.totalUsers,
                before.lastDate};
  return before;
}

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

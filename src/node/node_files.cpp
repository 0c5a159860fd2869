/*
 * Exchanges the state of a call with other processes through small files in the work directory.
 * PublishActivity gives the call an id when it has none and writes it below the activity;
 * EndOfCallRequested compares the first line of a request with that id. DeleteNodeFile clears the
 * files and the remembered activity together.
 */
#include "node/node_files.h"

#include <unistd.h>

#include <system_error>

#include "os/files.h"

namespace tolvan {

namespace {

std::string NodeFile(const Node& node, const std::string& extension) {
  return node.WorkPath("node" + node.NodeId() + extension);
}

}  // namespace

std::string NodeFilePath(const Node& node, const std::string& nodeId) {
  return node.WorkPath("node" + nodeId + ".dat");
}

void WriteNodeFile(Node& node) {
  WriteFileAtomic(NodeFilePath(node, node.NodeId()),
                  CrLfLines({node.user.userName, node.call.connectSpeed, node.user.cityState,
                             node.config.PortName()}));
}

void DeleteNodeFile(Node& node) {
  RemoveFile(NodeFilePath(node, node.NodeId()));
  RemoveFile(NodeFile(node, ".now"));
  RemoveFile(NodeFile(node, ".end"));
  // With .now gone, the next PublishActivity must write even an unchanged activity.
  node.call.publishedActivity.clear();
}

void PublishActivity(Node& node) {
  CallState& call = node.call;
  if (!call.online && !call.localMode) return;
  if (call.activity == call.publishedActivity) return;
  // Unique among the calls of every node: the process and the moment it was first seen.
  if (call.callId.empty())
    call.callId = std::to_string(::getpid()) + "." + std::to_string(node.clock.NowMs());
  // Noted before the write, so a failed write is not tried again until the activity changes.
  call.publishedActivity = call.activity;
  try {
    WriteFileAtomic(NodeFile(node, ".now"), CrLfLines({call.activity, call.callId}));
  } catch (const std::system_error&) {
    // Only the sysop's live view misses it; the call goes on.
  }
}

bool EndOfCallRequested(Node& node) {
  const std::string path = NodeFile(node, ".end");
  if (!FileExists(path)) return false;
  std::optional<std::string> request = TryReadFile(path);
  RemoveFile(path);
  // Without an id, a request with an empty first line would match.
  if (!request || node.call.callId.empty()) return false;
  return request->substr(0, request->find_first_of("\r\n")) == node.call.callId;
}

}  // namespace tolvan

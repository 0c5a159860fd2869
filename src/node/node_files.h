#pragma once
// The files through which nodes see each other: data/status.dat (the system counters) and
// node<n>.dat (who is on this node).
#include <string>

#include "node/node.h"

namespace tolvan {

struct StatusFile {
  std::string lastCaller;     // userName + "/" + hh:mm:ss
  std::string totalMessages;  // number text (" 12")
  std::string totalCallers;
  std::string totalUsers;
  std::string lastDate;       // mm-dd-yyyy of the last log-on
};

std::string StatusFilePath(const Node& node);
// Reads the five lines; throws (std::system_error / InputPastEnd) when missing or short.
StatusFile ReadStatusFile(const Node& node);
// Reads it, creating it first with its initial contents when it is missing.
StatusFile ReadOrCreateStatusFile(const Node& node);
// Rewrites it atomically. Callers hold a FileLock on StatusFilePath around read and write.
void WriteStatusFile(const Node& node, const StatusFile& status);

// At log-on completion: callers + 1, line 1 = userName/time, line 5 = today. Returns the
// file as it was before (its lastDate tells whether today's callers list starts afresh).
StatusFile RecordLogon(Node& node);

std::string NodeFilePath(const Node& node, const std::string& nodeId);
void WriteNodeFile(Node& node);
void DeleteNodeFile(Node& node);

}  // namespace tolvan

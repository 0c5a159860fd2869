/*
 * Turns status.dat into five strings and back. Reading and writing go by line position, so both
 * must keep the same order; counts stay text here, and callers parse them.
 */
#include "data/status_file.h"

#include "os/files.h"

namespace tolvan {

std::string StatusFilePath(const BoardFiles& node) { return node.HomePath("\\data\\status.dat"); }

StatusFile ReadStatusFile(const BoardFiles& node) {
  LineReader reader(StatusFilePath(node));
  StatusFile s;
  s.lastCaller = reader.Line();
  s.totalMessages = reader.Line();
  s.totalCallers = reader.Line();
  s.totalUsers = reader.Line();
  s.lastDate = reader.Line();
  return s;
}

StatusFile ReadOrCreateStatusFile(const BoardFiles& node) {
  if (!FileExists(StatusFilePath(node))) {
    // A users total of 0 makes AddUserRecord begin at number 1. This write needs the caller's lock
    // too, or it could replace counts another node has just written.
    StatusFile initial{"SysOp/00:00:00", " 0", " 0", " 0", node.clock.DateText()};
    WriteStatusFile(node, initial);
  }
  return ReadStatusFile(node);
}

void WriteStatusFile(const BoardFiles& node, const StatusFile& s) {
  WriteFileAtomic(StatusFilePath(node), CrLfLines({s.lastCaller, s.totalMessages,
                                                   s.totalCallers, s.totalUsers, s.lastDate}));
}

}  // namespace tolvan

#pragma once
// data/status.dat, the system counters every node shares.
#include <string>

#include "config/board_files.h"

namespace tolvan {

struct StatusFile {
  std::string lastCaller;     // userName + "/" + hh:mm:ss
  std::string totalMessages;  // number text (" 12")
  std::string totalCallers;
  std::string totalUsers;
  std::string lastDate;       // mm-dd-yyyy of the last log-on
};

std::string StatusFilePath(const BoardFiles& node);
// Reads the five lines; throws (std::system_error / InputPastEnd) when missing or short.
StatusFile ReadStatusFile(const BoardFiles& node);
// Reads it, creating it first with its initial contents when it is missing.
StatusFile ReadOrCreateStatusFile(const BoardFiles& node);
// Rewrites it atomically. Callers hold a FileLock on StatusFilePath around read and write.
void WriteStatusFile(const BoardFiles& node, const StatusFile& status);

}  // namespace tolvan

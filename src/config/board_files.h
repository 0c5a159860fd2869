#pragma once
// The board as its files see it: the working directory, the configuration read from it, the
// home directory that configuration names, the clock and the node log. The node is one; the
// board's programs make their own from the directory they run in.
#include <string>
#include <string_view>
#include <utility>

#include "config/config.h"
#include "config/settings.h"
#include "os/clock.h"
#include "os/node_log.h"

namespace tolvan {

class BoardFiles {
 public:
  BoardFiles(Clock& clock, std::string workDir) : clock(clock), workDir(std::move(workDir)) {}

  Clock& clock;
  std::string workDir;  // the node's working directory (its own files live here)

  SystemSettings settings;
  Config config;
  NodeLog log;

  // <homeDir> + a stored relative path such as "\user\1.dat", resolved on disk.
  std::string HomePath(const std::string& relative) const;
  // A file in the working directory (node files, configuration, logs).
  std::string WorkPath(const std::string& name) const;

  void WriteLog(std::string_view text) { log.WriteLog(text); }
  void WriteLogPiece(std::string_view text) { log.WriteLogPiece(text); }
};

}  // namespace tolvan

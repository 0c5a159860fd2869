#include "community/system_stats.h"

#include <stdexcept>

#include "data/status_file.h"

namespace tolvan {

void LoadSystemStats(Node& node) {
  try {
    StatusFile s = ReadStatusFile(node);
    node.stats = {s.lastCaller, s.totalMessages, s.totalCallers, s.totalUsers, s.lastDate};
  } catch (const std::runtime_error&) {
    // A missing or short file shows the "[No Information]" values.
    node.stats = {};
  }
}

}  // namespace tolvan

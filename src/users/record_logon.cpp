// The log-on counted in status.dat.
#include "data/status_file.h"
#include "os/files.h"
#include "users/user_files.h"

namespace tolvan {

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

}  // namespace tolvan

#pragma once
// A started program the node waits for. Destroying one that still runs (an exception ended
// the wait) kills and reaps it, so no program outlives the operation that started it.
#include <sys/types.h>

namespace tolvan {

class ChildProcess {
 public:
  // `ownGroup`: the program leads its own process group, and signals go to the whole group.
  ChildProcess(pid_t pid, bool ownGroup) : pid_(pid), ownGroup_(ownGroup) {}
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reaps the program if it has ended, without blocking.
  bool Exited();
  // Blocks until the program ends.
  void Wait();
  // SIGHUP, then SIGKILL when it has not ended within `graceMs`; reaps it.
  void HangUp(int graceMs);
  // The exit status; 128 + the signal number when a signal ended it.
  int ExitStatus() const;

 private:
  void Signal(int sig);
  pid_t pid_;
  bool ownGroup_;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace tolvan

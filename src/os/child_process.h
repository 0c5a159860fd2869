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
  // Blocks until the program ends, `otherFd` (if >= 0) reports `events`, or `ms` pass.
  void AwaitExit(int ms, int otherFd = -1, short events = 0);
  // SIGHUP to the whole group, then SIGKILL to what is left of it after `graceMs` (at once
  // when the program itself ended sooner); reaps the program.
  void HangUp(int graceMs);
  // Ends what the program left running in its group (SIGHUP, SIGKILL after `graceMs`).
  void EndGroup(int graceMs);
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

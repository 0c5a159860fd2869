#pragma once
// SIGTERM (the service manager's stop) and SIGINT (Ctrl-C) while the node runs a door: they
// are noted instead of ending the node at once, so that it ends the door and the call as a
// hang-up does (the node files, the log, the caller's time) and only then itself.
#include <csignal>

namespace tolvan {

// Notes the two signals for its lifetime; outside it they end the node as always.
class StopSignalScope {
 public:
  StopSignalScope();
  ~StopSignalScope();
  StopSignalScope(const StopSignalScope&) = delete;
  StopSignalScope& operator=(const StopSignalScope&) = delete;

 private:
  struct sigaction oldTerm_ {};
  struct sigaction oldInt_ {};
};

// The signal noted (SIGTERM or SIGINT); 0 while none came.
int StopSignal();

// Ends the process by the signal noted, as it would have ended without the scope; returns
// when none came.
void EndByStopSignal();

}  // namespace tolvan

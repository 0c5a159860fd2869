#include "os/program_watch.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>

#include "os/socket_util.h"
#include "os/stop_signal.h"

namespace tolvan {
namespace {

// A descriptor of the device without reading from it: a hang-up report (a closed socket
// peer, a pseudo-terminal whose other side went) or a dropped carrier line on a modem.
// A device without modem lines has its carrier.
bool DeviceCarrier(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)))
    return false;
  int status = 0;
  if (::ioctl(fd, TIOCMGET, &status) < 0) return true;
  return (status & TIOCM_CAR) != 0;
}

int WaitBudget(long long deadlineMs) {
  if (deadlineMs == 0) return kProgramWatchMs;
  return static_cast<int>(std::clamp<long long>(deadlineMs - MonotonicMs(), 0, kProgramWatchMs));
}

}  // namespace

std::string ProgramEndNote(const std::string& name, ProgramEnd end) {
  if (end == ProgramEnd::CarrierLost) return "[!] Ended Program [" + name + "]: The Caller Hung Up";
  if (end == ProgramEnd::TimeUp)
    return "[!] Ended Program [" + name + "]: The Caller's Time Ran Out";
  if (end == ProgramEnd::Idle) return "[!] Ended Program [" + name + "]: The Transfer Stood Still";
  if (end == ProgramEnd::Stopped) return "[!] Ended Program [" + name + "]: The Node Was Stopped";
  return "";
}

bool DeadlinePassed(long long deadlineMs) {
  return deadlineMs != 0 && MonotonicMs() >= deadlineMs;
}

ProgramEnd EndDue(long long deadlineMs) {
  if (StopSignal() != 0) return ProgramEnd::Stopped;
  return DeadlinePassed(deadlineMs) ? ProgramEnd::TimeUp : ProgramEnd::Exited;
}

ProgramEnd WatchProgram(int statusFd, ChildProcess& child, long long deadlineMs) {
  while (!child.Exited()) {
    if (!DeviceCarrier(statusFd)) {
      child.HangUp(kProgramGraceMs);
      return ProgramEnd::CarrierLost;
    }
    if (const ProgramEnd due = EndDue(deadlineMs); due != ProgramEnd::Exited) {
      child.HangUp(kProgramGraceMs);
      return due;
    }
    child.AwaitExit(WaitBudget(deadlineMs), statusFd, POLLRDHUP);
  }
  child.EndGroup(kProgramGraceMs);
  return ProgramEnd::Exited;
}

}  // namespace tolvan

#include "os/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "os/socket_util.h"

namespace tolvan {
namespace {

constexpr int kGroupPollMs = 20;  // how often a group that outlived its leader is looked at

// Blocks until `pid` ends, `otherFd` reports `events`, or `ms` pass, through a process
// descriptor so that the wait sits in poll(); without one (old kernels) it only sleeps on
// `otherFd`.
void AwaitPid(pid_t pid, int ms, int otherFd, short events) {
  int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  pollfd p[2];
  nfds_t n = 0;
  if (fd >= 0) p[n++] = {fd, POLLIN, 0};
  if (otherFd >= 0) p[n++] = {otherFd, events, 0};
  while (::poll(p, n, ms) < 0 && errno == EINTR) {
  }
  if (fd >= 0) ::close(fd);
}

bool GroupAlive(pid_t group) {
  return ::kill(-group, 0) == 0;
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (reaped_) return;
  Signal(SIGKILL);
  Wait();
}

bool ChildProcess::Exited() {
  if (reaped_) return true;
  pid_t r;
  while ((r = ::waitpid(pid_, &status_, WNOHANG)) < 0 && errno == EINTR) {
  }
  reaped_ = r == pid_ || (r < 0 && errno == ECHILD);
  return reaped_;
}

void ChildProcess::Wait() {
  while (!reaped_) {
    pid_t r = ::waitpid(pid_, &status_, 0);
    reaped_ = r == pid_ || (r < 0 && errno != EINTR);
  }
}

void ChildProcess::AwaitExit(int ms, int otherFd, short events) {
  if (Exited()) return;
  AwaitPid(pid_, ms, otherFd, events);
}

// Whatever of the group outlived the grace is killed with the leader, so the group gets one
// grace in all.
void ChildProcess::HangUp(int graceMs) {
  Signal(SIGHUP);
  if (!Exited()) AwaitPid(pid_, graceMs, -1, 0);
  // A reaped program's own number may already belong to another process; its group's
  // number cannot, while anything of the group lives.
  if (ownGroup_) ::kill(-pid_, SIGKILL);
  if (!Exited()) ::kill(pid_, SIGKILL);
  Wait();
}

// The group keeps the leader's number while any member lives, so the number cannot have
// been given to an unrelated process meanwhile.
void ChildProcess::EndGroup(int graceMs) {
  if (!ownGroup_ || !GroupAlive(pid_)) return;
  ::kill(-pid_, SIGHUP);
  const long long deadline = MonotonicMs() + graceMs;
  while (GroupAlive(pid_) && MonotonicMs() < deadline) ::poll(nullptr, 0, kGroupPollMs);
  if (GroupAlive(pid_)) ::kill(-pid_, SIGKILL);
}

int ChildProcess::ExitStatus() const {
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

void ChildProcess::Signal(int sig) {
  if (ownGroup_) ::kill(-pid_, sig);
  ::kill(pid_, sig);
}

}  // namespace tolvan

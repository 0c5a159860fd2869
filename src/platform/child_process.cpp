#include "platform/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tolvan {
namespace {

// Blocks until `pid` ends or `ms` pass, through a process descriptor so that the wait sits
// in poll(); without one (old kernels) it does not wait at all.
void AwaitExit(pid_t pid, int ms) {
  int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, ms) < 0 && errno == EINTR) {
  }
  ::close(fd);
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

void ChildProcess::HangUp(int graceMs) {
  Signal(SIGHUP);
  if (Exited()) return;
  AwaitExit(pid_, graceMs);
  if (!Exited()) Signal(SIGKILL);
  Wait();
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

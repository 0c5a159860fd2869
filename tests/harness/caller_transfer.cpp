// The caller's terminal program handing the call to a transfer program and back.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "harness/run_program.h"
#include "harness/test_caller.h"
#include "os/socket_util.h"

namespace tolvan::test {

namespace {

constexpr size_t kTailBytes = 4096;

// The exit status once the program has ended; -1 while it runs.
int Reaped(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int Kill(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// What the program wrote just before it ended and the loop has not read yet: a Zmodem
// sender's closing "OO", without which the node's receiver waits out its retries.
std::string LastOutput(int program) {
  std::string rest;
  char buffer[16384];
  for (;;) {
    ssize_t n = read(program, buffer, sizeof buffer);
    if (n > 0) {
      rest.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return rest;
    }
  }
}

}  // namespace

int TestCaller::RunTransfer(const std::vector<std::string>& argv, const std::string& dir,
                            TransferOptions transfer) {
  int pair[2];
  if (fd_ < 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  pid_t pid = StartOnSocket(argv, dir, pair[1]);
  close(pair[1]);
  if (pid < 0) {
    close(pair[0]);
    return -1;
  }
  const int program = pair[0];
  fcntl(program, F_SETFL, O_NONBLOCK);
  // The program's end wakes the loop at once: the caller is back at the call when it is.
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // What came after the last match is the start of the protocol.
  std::string toProgram = transcript_.substr(mark_);
  size_t toProgramAt = 0;  // bytes of toProgram already taken
  std::string tail;        // the last bytes from the node, for WaitFor afterwards
  size_t received = 0;
  long long deadline = MonotonicMs() + transfer.timeoutMs;
  int status = -1;
  bool programOpen = true;
  for (;;) {
    status = Reaped(pid);
    if (status >= 0) {
      if (programOpen) codec_.Send(LastOutput(program));
      break;
    }
    if (MonotonicMs() > deadline) {
      status = Kill(pid);
      break;
    }
    std::string& toNode = codec_.Output();
    const bool pending = toProgramAt < toProgram.size();
    pollfd p[3] = {
        {fd_, static_cast<short>(POLLIN | (toNode.empty() ? 0 : POLLOUT)), 0},
        {programOpen ? program : -1, static_cast<short>(POLLIN | (pending ? POLLOUT : 0)), 0},
        {ended, POLLIN, 0}};
    poll(p, 3, 50);
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[16384];
      long n = ReadSome(fd_, buffer, sizeof buffer);
      if (n < 0) {
        Close();
        status = Kill(pid);
        break;
      }
      codec_.Receive(std::string_view(buffer, static_cast<size_t>(n)));
      std::string decoded = codec_.TakeInput();
      received += decoded.size();
      // The node's own texts may come before the program has ended: WaitFor finds them here.
      tail += decoded;
      if (tail.size() > 2 * kTailBytes) tail.erase(0, tail.size() - kTailBytes);
      toProgram += decoded;
      if (transfer.hangUpAfterBytes > 0 && received >= transfer.hangUpAfterBytes) {
        Close();
        status = Kill(pid);
        break;
      }
    }
    if (programOpen && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[16384];
      ssize_t n = read(program, buffer, sizeof buffer);
      if (n > 0) codec_.Send(std::string_view(buffer, static_cast<size_t>(n)));
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) programOpen = false;
    }
    while (programOpen && toProgramAt < toProgram.size()) {
      ssize_t n = send(program, toProgram.data() + toProgramAt, toProgram.size() - toProgramAt,
                       MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n <= 0) {
        if (n < 0 && errno != EAGAIN && errno != EINTR) programOpen = false;
        break;
      }
      toProgramAt += static_cast<size_t>(n);
    }
    if (!programOpen || toProgramAt == toProgram.size()) {
      toProgram.clear();
      toProgramAt = 0;
    }
    if (fd_ >= 0 && !codec_.Output().empty()) {
      try {
        codec_.Output().erase(0, SendSome(fd_, codec_.Output()));
      } catch (const std::exception&) {
        Close();
      }
    }
  }
  // What the program wrote just before it ended still goes to the node: a Zmodem sender's
  // closing "OO", without which the receiver waits out its retries.
  for (char buffer[16384]; programOpen && fd_ >= 0;) {
    ssize_t n = read(program, buffer, sizeof buffer);
    if (n <= 0) break;
    codec_.Send(std::string_view(buffer, static_cast<size_t>(n)));
  }
  close(program);
  if (ended >= 0) close(ended);
  if (fd_ >= 0) Flush();
  // The protocol's bytes are no screen; the texts at their end are found by WaitFor.
  mark_ = transcript_.size();
  transcript_ += tail;
  fed_ = transcript_.size();
  return status;
}

}  // namespace tolvan::test

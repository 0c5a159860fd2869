/*
 * Feeds caller input through one buffer and turns a dead or silent line into a thrown LineGone.
 * Fill is the one place that reads: ByteWaiting, Wait and DropWaiting go through it, while
 * ReadByte takes only what is buffered, so one of the first two must run before it. Once gone_ is
 * set it stays set and each later Fill throws at once. The signal handler reaches this code
 * through a process-wide flag that Fill and Write check.
 */
#include "qwk/stdio_line.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "os/socket_util.h"

namespace tolvan::qwk {

namespace {

volatile sig_atomic_t hungUp = 0;

void OnHangUp(int) { hungUp = 1; }

}  // namespace

bool HangUpSignalled() { return hungUp != 0; }

// No SA_RESTART: a blocked read or wait returns, and the program winds down through its
// normal path, so its work folder is removed.
void CatchHangUp() {
  struct sigaction action {};
  action.sa_handler = OnHangUp;
  sigemptyset(&action.sa_mask);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
}

StdioLine::StdioLine(int inFd, int outFd, int idleSeconds)
    : in_(inFd), out_(outFd), idleMs_(int64_t{idleSeconds} * 1000), lastInputMs_(MonotonicMs()) {}

void StdioLine::Fill(int waitMs) {
  if (gone_ || HangUpSignalled()) {
    gone_ = true;
    throw LineGone{};
  }
  // Unread bytes end the call before the poll, so a wait does not block while input is pending and
  // the buffer never grows past one read of 512 bytes.
  if (!buffer_.empty()) return;
  pollfd p{in_, POLLIN, 0};
  int ready = ::poll(&p, 1, waitMs);
  if (ready < 0 && errno == EINTR && HangUpSignalled()) {
    gone_ = true;
    throw LineGone{};
  }
  if (ready > 0) {
    char bytes[512];
    ssize_t got = ::read(in_, bytes, sizeof bytes);
    // Zero is the end of input; an interrupted read, or one with nothing to give yet, leaves the
    // line up.
    if (got <= 0 && !(got < 0 && (errno == EINTR || errno == EAGAIN))) {
      gone_ = true;
      throw LineGone{};
    }
    if (got > 0) {
      buffer_.append(bytes, static_cast<size_t>(got));
      lastInputMs_ = MonotonicMs();
    }
  }
  if (buffer_.empty() && idleMs_ > 0 && MonotonicMs() - lastInputMs_ > idleMs_) {
    gone_ = true;
    throw LineGone{};
  }
}

bool StdioLine::ByteWaiting() {
  Fill(0);
  return !buffer_.empty();
}

int StdioLine::ReadByte() {
  if (buffer_.empty()) return -1;
  int byte = static_cast<unsigned char>(buffer_.front());
  buffer_.erase(0, 1);
  return byte;
}

void StdioLine::Write(std::string_view bytes) {
  while (!bytes.empty() && !gone_) {
    ssize_t put = ::write(out_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR && !HangUpSignalled()) continue;
    if (put <= 0) {
      gone_ = true;
      throw LineGone{};
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
}

void StdioLine::Wait(int maxMs, int) { Fill(maxMs); }

void StdioLine::DropWaiting(int quietMs, int maxMs) {
  const int64_t end = MonotonicMs() + maxMs;
  int64_t quietSince = MonotonicMs();
  while (MonotonicMs() < end && MonotonicMs() - quietSince < quietMs) {
    buffer_.clear();
    // With quietMs 400 each pass polls for at most 101 ms, so the end of the quiet time is noticed
    // soon after it comes; the + 1 keeps the wait above zero for tiny values.
    Fill(quietMs / 4 + 1);
    if (!buffer_.empty()) quietSince = MonotonicMs();
  }
  buffer_.clear();
}

}  // namespace tolvan::qwk

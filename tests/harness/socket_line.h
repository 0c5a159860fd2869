#pragma once
// A line over one end of a connected socket pair, for tests of programs that talk to the
// caller: the test plays the caller on the other end, or starts the caller's program there.
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <deque>
#include <string>
#include <vector>

#include "lines/line.h"

namespace tolvan::test {

// A line over one end of a connected socket pair; the test plays the caller on the other
// end. The peer closing its end is carrier loss, as on a TCP line.
class SocketLine : public Line {
 public:
  SocketLine(int fd, bool device) : fd_(fd), device_(device) {}
  void Open(const std::string&) override {}
  void Close() override {}
  bool IsOpen() const override { return true; }
  bool Carrier() override {
    Fill();
    return carrier_;
  }
  bool ByteWaiting() override {
    Fill();
    return !in_.empty();
  }
  int ReadByte() override {
    Fill();
    if (in_.empty()) return -1;
    int c = static_cast<unsigned char>(in_.front());
    in_.pop_front();
    return c;
  }
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }
  void Wait(int maxMs, int otherFd) override {
    if (!in_.empty() || !carrier_) return;
    pollfd p[2] = {{fd_, POLLIN, 0}, {otherFd, POLLIN, 0}};
    poll(p, otherFd >= 0 ? 2 : 1, maxMs);
  }
  void SetTransparent(bool on) override {
    transparent = on;
    if (on) wasTransparent = true;
  }
  int DeviceFd() const override { return device_ ? fd_ : -1; }

  bool transparent = false;
  bool wasTransparent = false;

 private:
  void Fill() {
    char buf[4096];
    ssize_t n;
    while ((n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT)) > 0) in_.insert(in_.end(), buf, buf + n);
    if (n == 0) carrier_ = false;
  }
  int fd_;
  bool device_;
  bool carrier_ = true;
  std::deque<char> in_;
};


// Starts `argv` as the caller's side of the line on `fd`, working in `dir`.
pid_t StartCaller(int fd, const std::string& dir, std::vector<std::string> argv);

}  // namespace tolvan::test

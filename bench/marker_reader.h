#pragma once
// The caller's side of a benchmark: reads a connection through a telnet (or raw) codec and
// finds texts in what arrives, keeping only what a later search may still need, so that the
// reading costs the same whoever sends.
#include <poll.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "loopback.h"
#include "platform/telnet_codec.h"

namespace tolvan::bench {

class MarkerReader {
 public:
  MarkerReader(int fd, Framing framing) : fd_(fd), codec_(framing, tolvan::TelnetSide::Caller) {}
  ~MarkerReader() { close(fd_); }
  MarkerReader(const MarkerReader&) = delete;
  MarkerReader& operator=(const MarkerReader&) = delete;

  void WaitFor(std::string_view text, int timeoutMs) {
    const long long deadline = tolvan::MonotonicMs() + timeoutMs;
    for (;;) {
      size_t at = pending_.find(text);
      if (at != std::string::npos) {
        pending_.erase(0, at + text.size());
        return;
      }
      if (pending_.size() >= text.size()) pending_.erase(0, pending_.size() - text.size() + 1);
      long long left = deadline - tolvan::MonotonicMs();
      if (left <= 0) throw std::runtime_error("no \"" + std::string(text) + "\" in time");
      Read(static_cast<int>(left));
    }
  }

  void Send(std::string_view data) {
    codec_.Send(data);
    Flush();
  }

 private:
  void Read(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    long n = tolvan::ReadSome(fd_, buffer_, sizeof buffer_);
    if (n < 0) throw std::runtime_error("the sender closed the connection");
    codec_.Receive(std::string_view(buffer_, static_cast<size_t>(n)));
    pending_ += codec_.TakeInput();
    Flush();  // the telnet negotiation's answers
  }

  void Flush() {
    SendAll(fd_, codec_.Output());
    codec_.Output().clear();
  }

  int fd_;
  tolvan::TelnetCodec codec_;
  std::string pending_;
  char buffer_[64 * 1024];
};

}  // namespace tolvan::bench

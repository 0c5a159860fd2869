#pragma once
// The caller's side of a benchmark: reads a connection through a telnet (or raw) codec and
// finds texts in what arrives, keeping only what a later search may still need, so that the
// reading costs the same whoever sends. A caller may be given cursor reports to answer the
// node's cursor requests with, one each in turn; once they are used up, requests go unanswered
// and the reader only reads.
#include <poll.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lines/telnet_codec.h"
#include "loopback.h"

namespace tolvan::bench {

class MarkerReader {
 public:
  MarkerReader(int fd, Framing framing, std::vector<std::string> cursorReports = {})
      : fd_(fd),
        codec_(framing, tolvan::TelnetSide::Caller),
        cursorReports_(std::move(cursorReports)) {}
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

  // Bytes taken in so far, telnet framing removed.
  size_t Received() const { return received_; }

 private:
  void Read(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    long n = tolvan::ReadSome(fd_, buffer_, sizeof buffer_);
    if (n < 0) throw std::runtime_error("the sender closed the connection");
    codec_.Receive(std::string_view(buffer_, static_cast<size_t>(n)));
    std::string got = codec_.TakeInput();
    AnswerCursorRequests(got);
    received_ += got.size();
    pending_ += got;
    Flush();  // the telnet negotiation's answers and the cursor reports
  }

  void AnswerCursorRequests(const std::string& got) {
    constexpr std::string_view kCursorRequest = "\x1b[6n";
    if (nextReport_ >= cursorReports_.size()) return;
    for (size_t at = got.find(kCursorRequest);
         at != std::string::npos && nextReport_ < cursorReports_.size();
         at = got.find(kCursorRequest, at + 1))
      codec_.Send(cursorReports_[nextReport_++]);
  }

  void Flush() {
    SendAll(fd_, codec_.Output());
    codec_.Output().clear();
  }

  int fd_;
  tolvan::TelnetCodec codec_;
  std::vector<std::string> cursorReports_;
  size_t nextReport_ = 0;
  std::string pending_;
  size_t received_ = 0;
  char buffer_[64 * 1024];
};

}  // namespace tolvan::bench

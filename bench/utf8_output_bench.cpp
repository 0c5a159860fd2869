// How fast the node sends a large screen file to a caller whose terminal decodes UTF-8 (every
// CP437 byte above 0x7F becomes two or three bytes) against the same screen to a CP437
// caller, on one node in one run, read by the same lean reader.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "harness/test_board.h"
#include "loopback.h"
#include "platform/telnet_codec.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr size_t kTextBytes = 1 << 20;
constexpr int kRuns = 3;
constexpr int kStepTimeoutMs = 10000;
constexpr int kBulkTimeoutMs = 60000;
constexpr double kTargetRatio = 0.7;
constexpr std::string_view kStart = "<<bulk-start>>";
constexpr std::string_view kEnd = "<<bulk-end>>";
constexpr std::string_view kCursorRequest = "\x1b[6n";

// 1 MB of 78-column CP437 lines with every printable byte, box drawing included.
std::string Cp437Text() {
  std::mt19937 random(437);
  std::uniform_int_distribution<int> pick(0x20, 0xFE);
  std::string text;
  text.reserve(kTextBytes + 80);
  while (text.size() < kTextBytes) {
    for (int column = 0; column < 78; ++column) {
      int c = pick(random);
      text += static_cast<char>(c == 0x7F ? ' ' : c);
    }
    text += "\r\n";
  }
  text.resize(kTextBytes);
  return text;
}

// A telnet caller that answers each cursor request with the next scripted report and finds
// texts in what arrives, keeping only what a later search still needs.
class Reader {
 public:
  Reader(int port, std::vector<std::string> reports)
      : fd_(tolvan::bench::ConnectLoopback(port)),
        codec_(tolvan::Framing::Telnet, tolvan::TelnetSide::Caller),
        reports_(std::move(reports)) {}
  ~Reader() { close(fd_); }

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
    tolvan::bench::SendAll(fd_, codec_.Output());
    codec_.Output().clear();
  }

 private:
  void Read(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    long n = tolvan::ReadSome(fd_, buffer_, sizeof buffer_);
    if (n < 0) throw std::runtime_error("the node closed the connection");
    codec_.Receive(std::string_view(buffer_, static_cast<size_t>(n)));
    std::string got = codec_.TakeInput();
    // Requests are answered only until the bulk starts, so the timed part reads alone.
    for (size_t at = got.find(kCursorRequest); at != std::string::npos && next_ < reports_.size();
         at = got.find(kCursorRequest, at + 1))
      codec_.Send(reports_[next_++]);
    pending_ += got;
    tolvan::bench::SendAll(fd_, codec_.Output());
    codec_.Output().clear();
  }

  int fd_;
  tolvan::TelnetCodec codec_;
  std::vector<std::string> reports_;
  size_t next_ = 0;
  std::string pending_;
  char buffer_[64 * 1024];
};

// One call to the welcome screen, which is the text; the probe character moves the cursor
// one column on a UTF-8 terminal and two on a CP437 one.
double OneCall(int port, bool utf8) {
  Reader reader(port, {"\x1b[1;1R", utf8 ? "\x1b[1;2R" : "\x1b[1;3R", "\x1b[5;21R"});
  reader.WaitFor("...[Hit Enter]...", kStepTimeoutMs);
  reader.Send(std::string_view("\r\0", 2));
  reader.WaitFor(kStart, kStepTimeoutMs);
  auto start = SteadyClock::now();
  reader.WaitFor(kEnd, kBulkTimeoutMs);
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

double MegacharactersPerSecond(double seconds) {
  return static_cast<double>(kTextBytes) / 1e6 / seconds;
}

}  // namespace

int main() {
  try {
    tolvan::test::TestBoard board;
    board.Write("TEXT/WELCOME.ANS", std::string(kStart) + Cp437Text() + std::string(kEnd));
    board.StartNode();
    double cp437 = 1e9;
    double utf8 = 1e9;
    // The two alternate, so a busy moment of the machine falls on both.
    for (int run = 0; run < kRuns; ++run) {
      cp437 = std::min(cp437, OneCall(board.Port(), false));
      utf8 = std::min(utf8, OneCall(board.Port(), true));
    }
    double ratio = cp437 / utf8;
    std::printf(
        "bulk output of 1 M CP437 characters, best of %d: to a UTF-8 caller %.1f M chars/s; to a "
        "CP437 caller %.1f M chars/s; ratio %.2f (target >= %.1f) %s\n",
        kRuns, MegacharactersPerSecond(utf8), MegacharactersPerSecond(cp437), ratio, kTargetRatio,
        ratio >= kTargetRatio ? "met" : "MISSED");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "utf8_output_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

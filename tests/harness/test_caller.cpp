#include "harness/test_caller.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "os/socket_util.h"

namespace tolvan::test {

namespace {

constexpr int kRetryMs = 20;  // pause between connection attempts
constexpr int kSendTimeoutMs = 10000;
constexpr long long kFirstBytesMs = 3000;  // a node that takes the call speaks well within this
constexpr std::string_view kCursorQuery = "\x1b[6n";

}  // namespace

TestCaller::TestCaller(int port, CallerOptions options)
    : options_(std::move(options)),
      codec_(options_.telnet ? Framing::Telnet : Framing::Raw, TelnetSide::Caller) {
  if (options_.enter.empty()) options_.enter = options_.telnet ? std::string("\r\0", 2) : "\r";
  long long deadline = MonotonicMs() + options_.connectTimeoutMs;
  for (;;) {
    fd_ = ConnectTcp({"127.0.0.1", port}, options_.fromHost);
    connectError_ = fd_ < 0 ? errno : 0;
    if (fd_ >= 0 && !TurnedAway(deadline)) break;
    if (MonotonicMs() >= deadline) break;
    Close();
    poll(nullptr, 0, kRetryMs);
  }
}

// Whether the line broker said every node is busy (a node between two calls, say): the
// caller tries again while it has time left, as it does while nobody listens. What the node
// sent is left unread.
bool TestCaller::TurnedAway(long long deadline) {
  static constexpr std::string_view kBusy = "All lines are busy";
  long long left = std::min<long long>(deadline - MonotonicMs(), kFirstBytesMs);
  if (left <= 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  char first[32];
  ssize_t n = recv(fd_, first, sizeof first, MSG_PEEK | MSG_DONTWAIT);
  return n > 0 && std::string_view(first, static_cast<size_t>(n)).starts_with(kBusy);
}

TestCaller::TestCaller(AdoptedFd connection, CallerOptions options)
    : options_(std::move(options)),
      codec_(options_.telnet ? Framing::Telnet : Framing::Raw, TelnetSide::Caller),
      fd_(connection.fd) {
  if (options_.enter.empty()) options_.enter = options_.telnet ? std::string("\r\0", 2) : "\r";
}

TestCaller::~TestCaller() {
  Close();
}

void TestCaller::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void TestCaller::Type(std::string_view text) {
  for (char c : text) {
    Send(std::string_view(&c, 1));
    Poll(0);
  }
}

void TestCaller::Enter() {
  Send(options_.enter);
}

void TestCaller::Press(std::string_view bytes) {
  Send(bytes);
}

void TestCaller::Send(std::string_view bytes) {
  if (fd_ < 0) return;
  codec_.Send(bytes);
  Flush();
}

// Sends what the codec holds, reading meanwhile so a node that is sending to us cannot
// deadlock with us.
void TestCaller::Flush() {
  long long deadline = MonotonicMs() + kSendTimeoutMs;
  std::string& out = codec_.Output();
  while (fd_ >= 0 && !out.empty()) {
    try {
      out.erase(0, SendSome(fd_, out));
    } catch (const std::exception&) {
      out.clear();
      Close();
      return;
    }
    if (out.empty()) return;
    if (MonotonicMs() >= deadline) throw std::runtime_error("TestCaller: the node takes no input");
    pollfd p{fd_, POLLIN | POLLOUT, 0};
    poll(&p, 1, 100);
    if (p.revents & POLLIN) Poll(0);
  }
}

// Reads once, waiting up to `timeoutMs`; false when nothing came.
bool TestCaller::Poll(int timeoutMs) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buffer[8192];
  long n = ReadSome(fd_, buffer, sizeof buffer);
  if (n < 0) {
    Close();
    return false;
  }
  if (n == 0) return false;
  codec_.Receive(std::string_view(buffer, static_cast<size_t>(n)));
  Take(codec_.TakeInput());
  Flush();
  return true;
}

// Adds decoded bytes to the transcript and the screen, answering the terminal probes at the
// point where they come, so the cursor report is the cursor position at the query.
void TestCaller::Take(const std::string& decoded) {
  size_t from = transcript_.size();
  transcript_ += decoded;
  std::string answers;
  for (size_t i = from; i < transcript_.size(); ++i) {
    char c = transcript_[i];
    if (options_.answerCtrlC && c == '\x03') {
      FeedScreen(i + 1);
      answers += '\x03';
    }
    if (options_.answerCursorQuery && c == 'n' && i + 1 >= kCursorQuery.size() &&
        std::string_view(transcript_).substr(i + 1 - kCursorQuery.size(), kCursorQuery.size()) ==
            kCursorQuery) {
      FeedScreen(i + 1);
      answers +=
          "\x1b[" + std::to_string(screen_.Row()) + ";" + std::to_string(screen_.Column()) + "R";
    }
  }
  FeedScreen(transcript_.size());
  // Sent only now: sending reads, and what it reads must not be taken twice.
  if (!answers.empty()) Send(answers);
}

void TestCaller::FeedScreen(size_t upTo) {
  if (upTo <= fed_) return;
  std::string_view piece = std::string_view(transcript_).substr(fed_, upTo - fed_);
  fed_ = upTo;
  if (!options_.utf8) return ansi_.Feed(piece);
  std::string characters;
  for (char c : piece) {
    int ch = decoder_.Feed(static_cast<uint8_t>(c));
    if (ch >= 0) characters += static_cast<char>(ch);
  }
  ansi_.Feed(characters);
}

void TestCaller::Drain(int ms) {
  long long deadline = MonotonicMs() + ms;
  for (;;) {
    long long left = deadline - MonotonicMs();
    if (!Poll(left > 0 ? static_cast<int>(left) : 0) && left <= 0) return;
    if (fd_ < 0) return;
  }
}

bool TestCaller::WaitFor(std::string_view text, int timeoutMs) {
  long long deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    size_t at = transcript_.find(text, mark_);
    if (at != std::string::npos) {
      mark_ = at + text.size();
      return true;
    }
    long long left = deadline - MonotonicMs();
    if (left <= 0 || fd_ < 0) return false;
    Poll(static_cast<int>(left));
  }
}

int TestCaller::WaitForFirst(const std::vector<std::string>& texts, int timeoutMs) {
  long long deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    int first = -1;
    size_t firstAt = std::string::npos;
    for (size_t i = 0; i < texts.size(); ++i) {
      size_t at = transcript_.find(texts[i], mark_);
      if (at < firstAt) {
        firstAt = at;
        first = static_cast<int>(i);
      }
    }
    if (first >= 0) return first;
    long long left = deadline - MonotonicMs();
    if (left <= 0 || fd_ < 0) return -1;
    Poll(static_cast<int>(left));
  }
}

bool TestCaller::WaitForScreen(std::string_view text, int timeoutMs) {
  long long deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    if (screen_.Text().find(text) != std::string::npos) return true;
    long long left = deadline - MonotonicMs();
    if (left <= 0 || fd_ < 0) return false;
    Poll(static_cast<int>(left));
  }
}

bool TestCaller::Connected() {
  while (Poll(0)) {
  }
  return fd_ >= 0;
}

bool TestCaller::WaitClosed(int timeoutMs) {
  long long deadline = MonotonicMs() + timeoutMs;
  while (fd_ >= 0) {
    long long left = deadline - MonotonicMs();
    if (left <= 0) return false;
    Poll(static_cast<int>(left));
  }
  return true;
}

}  // namespace tolvan::test

// How long a typed key takes to come back as its echo over SSH (libssh on both sides, the
// node's key poll and ReadLine) against telnet to another node of the same build, at the
// name prompt, measured in one run. Both callers are lean: no screen model, one key in
// flight, the echo looked for in what arrives.
#include <libssh/libssh.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/free_port.h"
#include "harness/ssh_caller.h"
#include "harness/test_board.h"
#include "lines/telnet_codec.h"
#include "loopback.h"
#include "timing.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kWarmUpRounds = 20;
constexpr int kRounds = 1000;
constexpr int kStepTimeoutMs = 10000;
constexpr double kTargetRatio = 2.0;

// What both callers offer: send bytes, take what arrived within a wait.
class Link {
 public:
  virtual ~Link() = default;
  virtual void Send(std::string_view bytes) = 0;
  virtual void Receive(std::string& into, int timeoutMs) = 0;

  // Waits for `text` in what arrives, answering cursor requests on the way (a CP437 ANSI
  // terminal: the probe character moves two columns).
  void WaitFor(std::string_view text, int timeoutMs = kStepTimeoutMs) {
    const long long deadline = tolvan::MonotonicMs() + timeoutMs;
    for (;;) {
      for (size_t at; (at = pending_.find("\x1b[6n")) != std::string::npos;) {
        pending_.erase(at, 4);
        Send(answers_++ == 1 ? "\x1b[1;3R" : "\x1b[1;1R");
      }
      size_t at = pending_.find(text);
      if (at != std::string::npos) {
        pending_.erase(0, at + text.size());
        return;
      }
      long long left = deadline - tolvan::MonotonicMs();
      if (left <= 0) throw std::runtime_error("no \"" + std::string(text) + "\" in time");
      Receive(pending_, static_cast<int>(left));
    }
  }

 private:
  std::string pending_;
  int answers_ = 0;
};

class TelnetLink : public Link {
 public:
  explicit TelnetLink(int port)
      : fd_(tolvan::bench::ConnectLoopback(port)),
        codec_(tolvan::Framing::Telnet, tolvan::TelnetSide::Caller) {}
  ~TelnetLink() override { close(fd_); }
  void Send(std::string_view bytes) override {
    codec_.Send(bytes);
    Flush();
  }
  void Receive(std::string& into, int timeoutMs) override {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    long n = tolvan::ReadSome(fd_, buffer_, sizeof buffer_);
    if (n < 0) throw std::runtime_error("the telnet node hung up");
    codec_.Receive(std::string_view(buffer_, static_cast<size_t>(n)));
    into += codec_.TakeInput();
    Flush();
  }

 private:
  void Flush() {
    tolvan::bench::SendAll(fd_, codec_.Output());
    codec_.Output().clear();
  }
  int fd_;
  tolvan::TelnetCodec codec_;
  char buffer_[8192];
};

class SshLink : public Link {
 public:
  explicit SshLink(int port) : session_(ssh_new()) {
    int verbosity = SSH_LOG_NOLOG;
    ssh_options_set(session_, SSH_OPTIONS_HOST, "127.0.0.1");
    ssh_options_set(session_, SSH_OPTIONS_PORT, &port);
    ssh_options_set(session_, SSH_OPTIONS_USER, "bench");
    ssh_options_set(session_, SSH_OPTIONS_LOG_VERBOSITY, &verbosity);
    if (ssh_connect(session_) != SSH_OK) throw std::runtime_error(ssh_get_error(session_));
    // The node's own key, made by the node a moment ago: nothing to check it against.
    if (ssh_userauth_none(session_, nullptr) != SSH_AUTH_SUCCESS)
      throw std::runtime_error("the SSH node refused the none method");
    channel_ = ssh_channel_new(session_);
    if (!channel_ || ssh_channel_open_session(channel_) != SSH_OK ||
        ssh_channel_request_pty_size(channel_, "xterm", 80, 25) != SSH_OK ||
        ssh_channel_request_shell(channel_) != SSH_OK)
      throw std::runtime_error("no SSH shell channel");
  }
  ~SshLink() override {
    ssh_channel_close(channel_);
    ssh_channel_free(channel_);
    ssh_disconnect(session_);
    ssh_free(session_);
  }
  void Send(std::string_view bytes) override {
    if (ssh_channel_write(channel_, bytes.data(), static_cast<uint32_t>(bytes.size())) < 0)
      throw std::runtime_error("the SSH node hung up");
  }
  void Receive(std::string& into, int timeoutMs) override {
    int n = ssh_channel_read_timeout(channel_, buffer_, sizeof buffer_, 0, timeoutMs);
    if (n < 0) throw std::runtime_error("the SSH node hung up");
    into.append(buffer_, static_cast<size_t>(n));
  }

 private:
  ssh_session session_;
  ssh_channel channel_ = nullptr;
  char buffer_[8192];
};

void ToNamePrompt(Link& link) {
  link.WaitFor("...[Hit Enter]...");
  link.Send("\r");
  link.WaitFor("Press Any Key");
  link.Send("x");
  link.WaitFor("[Name/User #]");
}

// A key, then Backspace: each is echoed, and the line never grows.
void EchoRound(Link& link, std::vector<double>& times) {
  const std::pair<const char*, const char*> steps[] = {{"1", "1"}, {"\b", "\b \b"}};
  for (const auto& [key, echo] : steps) {
    auto start = SteadyClock::now();
    link.Send(key);
    link.WaitFor(echo);
    times.push_back(tolvan::bench::MillisecondsSince(start));
  }
}

}  // namespace

int main() {
  try {
    tolvan::test::TestBoard board;
    const int sshPort = tolvan::test::FreePort();
    board.SetSetting("COM2", "ssh:127.0.0.1:" + std::to_string(sshPort));
    board.StartNode({"NODE1"});
    board.StartNode({"NODE2"});
    TelnetLink telnet(board.Port());
    ToNamePrompt(telnet);
    if (!tolvan::test::WaitListening(sshPort)) throw std::runtime_error("no SSH node");
    SshLink ssh(sshPort);
    ToNamePrompt(ssh);

    std::vector<double> sshTimes, telnetTimes, warmUp;
    for (int round = 0; round < kWarmUpRounds + kRounds; ++round) {
      bool counted = round >= kWarmUpRounds;
      EchoRound(ssh, counted ? sshTimes : warmUp);
      EchoRound(telnet, counted ? telnetTimes : warmUp);
    }
    double ratio = tolvan::bench::Percentile(sshTimes, 50) / tolvan::bench::Percentile(telnetTimes, 50);
    std::printf(
        "key echo over SSH: p50 %.3f ms p99 %.3f ms; over telnet p50 %.3f ms p99 %.3f ms; "
        "ratio %.2f (target <= %.1f) %s\n",
        tolvan::bench::Percentile(sshTimes, 50), tolvan::bench::Percentile(sshTimes, 99), tolvan::bench::Percentile(telnetTimes, 50),
        tolvan::bench::Percentile(telnetTimes, 99), ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ssh_echo_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}

#pragma once
// The line broker on a thread of the test itself, for unit tests of the lines it serves:
// one telnet line on a loopback port, its socket and log in a temporary directory. (Header
// only: the unit tests link the broker, the harness library does not.)
#include <poll.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "broker/line_broker.h"
#include "harness/test_node.h"
#include "lines/line.h"
#include "os/files.h"
#include "os/socket_util.h"

namespace tolvan::test {

class InProcessBroker {
 public:
  explicit InProcessBroker(int port)
      : line_("telnet:127.0.0.1:" + std::to_string(port)) {
    options_.lines = {{line_, "telnet", "127.0.0.1:" + std::to_string(port)}};
    options_.socketPath = dir_.path() + "/lines.sock";
    options_.logPath = dir_.path() + "/lines.log";
    options_.logToStderr = false;
    if (pipe(stop_) != 0) throw std::runtime_error("InProcessBroker: no pipe");
    thread_ = std::thread([this] { RunLineBroker(options_, stop_[0]); });
    WaitForLog("listening:", 1, nullptr);
  }
  ~InProcessBroker() {
    if (write(stop_[1], "x", 1) == 1) thread_.join();
    else thread_.detach();
    close(stop_[0]);
    close(stop_[1]);
  }
  InProcessBroker(const InProcessBroker&) = delete;
  InProcessBroker& operator=(const InProcessBroker&) = delete;

  const std::string& Line() const { return line_; }
  // Options for a line that takes its calls from this broker, as node `nodeId`.
  LineOptions For(LineOptions options, const std::string& nodeId) const {
    options.brokerPath = options_.socketPath;
    options.nodeId = nodeId;
    return options;
  }
  // How often the broker's log says `text`.
  int LogCount(const std::string& text) const {
    std::string log = TryReadFile(options_.logPath).value_or("");
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }
  // Waits (servicing `line` meanwhile, when given) until the log says `text` `count` times.
  bool WaitForLog(const std::string& text, int count, tolvan::Line* line, int timeoutMs = 2000) const {
    for (long long end = MonotonicMs() + timeoutMs; LogCount(text) < count;) {
      if (MonotonicMs() >= end) return false;
      if (line)
        line->Wait(10, -1);
      else
        poll(nullptr, 0, 10);
    }
    return true;
  }
  // Waits until node `nodeId`, whose line is `line`, is ready for a call.
  bool WaitReady(const std::string& nodeId, tolvan::Line& line) const {
    return WaitForLog(" node " + nodeId + " ready on ", 1, &line);
  }

 private:
  TempDir dir_;
  std::string line_;
  BrokerOptions options_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace tolvan::test

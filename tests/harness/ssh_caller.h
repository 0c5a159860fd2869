#pragma once
// The OpenSSH client (the ssh program) calling a node, driven as a TestCaller: its standard
// input and output are one end of a socket pair, the test holds the other.
#include <sys/types.h>

#include <memory>
#include <string>

#include "harness/test_caller.h"

namespace tolvan::test {

struct SshOptions {
  std::string user = "caller";
  std::string knownHosts;      // the client's known-hosts file
  bool strictHostKey = false;  // true: refuse a host key that is not in knownHosts already
  std::string term = "xterm-256color";
  std::string fromHost;           // the client's own address (-b 127.0.0.2); empty: any
};

class SshCaller {
 public:
  SshCaller(int port, const SshOptions& ssh, CallerOptions options = {});
  ~SshCaller();
  SshCaller(const SshCaller&) = delete;
  SshCaller& operator=(const SshCaller&) = delete;

  TestCaller& Caller() { return *caller_; }
  // What the client wrote to its standard error.
  std::string Errors() const;
  // Waits for the client to end; its exit status, or -1 when it still runs.
  int Wait(int timeoutMs);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string errPath_;
  std::unique_ptr<TestCaller> caller_;
};

// Whether the ssh program is installed.
bool SshClientAvailable();
// Waits until something listens on the loopback TCP `port` (without connecting to it).
bool WaitListening(int port, int timeoutMs = 10000);

}  // namespace tolvan::test

// The board behind a real HAProxy on loopback that passes each call on with a PROXY header
// (version 1 and 2): callers reach the proxy from addresses of their own, the proxy reaches
// the board from 127.0.0.1, and the lockout of failed log-ons counts the callers' addresses.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>

#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

constexpr const char* kHaproxy = "/usr/sbin/haproxy";

// HAProxy in the foreground for the length of the test, in front of the board's telnet port.
class HaproxyFront {
 public:
  HaproxyFront(TestBoard& board, const std::string& sendProxy) : port_(FreePort()) {
    board.Write("haproxy.cfg", "defaults\n  mode tcp\n  timeout connect 5s\n"
                               "  timeout client 60s\n  timeout server 60s\n"
                               "frontend callers\n  bind 127.0.0.1:" + std::to_string(port_) +
                                   "\n  default_backend board\n"
                                   "backend board\n  server node 127.0.0.1:" +
                                   std::to_string(board.Port()) + " " + sendProxy + "\n");
    ProgramRun started = RunToEnd({"/bin/sh", "-c",
                                   std::string("exec ") + kHaproxy + " -db -f '" +
                                       board.Path("haproxy.cfg") + "' >'" +
                                       board.Path("haproxy.out") + "' 2>&1 & echo $!"});
    pid_ = std::stoi(started.output);
  }
  ~HaproxyFront() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  int Port() const { return port_; }

 private:
  int port_;
  pid_t pid_ = -1;
};

std::unique_ptr<TestCaller> CallFrom(int port, const std::string& host) {
  auto caller = std::make_unique<TestCaller>(
      port, CallerOptions{.connectTimeoutMs = 15000, .fromHost = host});
  EXPECT_TRUE(PassBanner(*caller) && PassDetection(*caller)) << host;
  return caller;
}

TEST(ProxyFront, ACallerThroughTheProxyIsShutOutByTheirOwnAddressNotTheProxys) {
  if (!FileExists(kHaproxy)) GTEST_SKIP() << "haproxy is not installed (scripts/install-deps.sh)";
  for (const char* sendProxy : {"send-proxy", "send-proxy-v2"}) {
    SCOPED_TRACE(sendProxy);
    TestBoard board;
    AddUser(board, 1, "Jane Doe", "SECRET7");
    AddUser(board, 2, "Bob Roe", "BOBPASS");
    board.SetSetting("proxyFrom", "COM1=127.0.0.1");
    board.StartNode({"NODE1"});
    HaproxyFront front(board, sendProxy);
    {
      // Five failures from one address, no account five times.
      auto guesser = CallFrom(front.Port(), "127.0.0.2");
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(WrongPassword(*guesser, "Jane Doe"));
      EXPECT_TRUE(guesser->WaitClosed());
      guesser = CallFrom(front.Port(), "127.0.0.2");
      for (int i = 0; i < 2; ++i) ASSERT_TRUE(WrongPassword(*guesser, "Bob Roe"));
    }
    {
      // The broker turns the guesser's next call away, through the proxy...
      TestCaller again(front.Port(), CallerOptions{.connectTimeoutMs = 15000, .fromHost = "127.0.0.2"});
      EXPECT_TRUE(again.WaitFor("Too many failed log-ons from your address"));
      EXPECT_TRUE(again.WaitClosed());
    }
    {
      // ...while another caller through the same proxy gets in.
      auto other = CallFrom(front.Port(), "127.0.0.3");
      EXPECT_TRUE(LogOn(*other, "Bob Roe", "BOBPASS"));
    }
    const std::string log = board.Read("node1.log");
    EXPECT_TRUE(Contains(log, "-Line: Telnet From 127.0.0.2"));
    EXPECT_TRUE(Contains(log, "%%% ILLEGAL LOGON %%% [Jane Doe] Wrong Password From 127.0.0.2"));
    EXPECT_FALSE(Contains(log, "From 127.0.0.1")) << log;
    EXPECT_FALSE(Contains(board.Read("logonfails.dat"), "127.0.0.1"));
  }
}

// Only the proxy's own address is believed, and only with a header.
TEST(ProxyFront, TheHeaderCountsFromTheProxyAloneAndTheProxyMustSendIt) {
  TestBoard board;
  board.SetSetting("proxyFrom", "COM1=127.0.0.1");
  board.StartNode({"NODE1"});
  {
    // From the proxy's address without a header: closed, ringing no node.
    TestCaller bare(board.Port(), CallerOptions{.connectTimeoutMs = 500, .fromHost = "127.0.0.1"});
    bare.Type("hello\r\n");
    EXPECT_TRUE(bare.WaitClosed());
  }
  EXPECT_TRUE(LogShows(board, "lines.log", "telnet 127.0.0.1: no PROXY header from the proxy"));
  {
    // From anywhere else a header is what the caller typed: the call is 127.0.0.4's.
    TestCaller forger(board.Port(), CallerOptions{.connectTimeoutMs = 15000, .fromHost = "127.0.0.4"});
    forger.Type("PROXY TCP4 127.0.0.3 127.0.0.1 5000 2323\r\n");
    EXPECT_TRUE(LogShows(board, "node1.log", "-Line: Telnet From 127.0.0.4"));
  }
  EXPECT_FALSE(Contains(board.Read("node1.log"), "127.0.0.3"));
  EXPECT_FALSE(Contains(board.Read("lines.log"), "127.0.0.3"));
}

}  // namespace
}  // namespace tolvan::test

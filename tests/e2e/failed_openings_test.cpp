// Openings that never become a call, as scanners, careful clients and foreign pages make
// them: each is logged with its reason, the node of the line is free again for the next
// caller, and no address is counted for a call it does not hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/run_program.h"
#include "harness/ssh_caller.h"
#include "harness/test_board.h"
#include "harness/test_node.h"
#include "harness/web_client.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

constexpr const char* kBannerEnd = "...[Hit Enter]...";

class FailedOpenings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SshClientAvailable()) GTEST_SKIP() << "no ssh client (scripts/install-deps.sh installs it)";
    board.SetSetting("COM1", "ssh:127.0.0.1:" + std::to_string(sshPort));
    board.SetSetting("COM2", "web:127.0.0.1:" + std::to_string(webPort));
    board.StartNode({"NODE1"});
    board.StartNode({"NODE2"});
    ASSERT_TRUE(WaitListening(sshPort));
    ASSERT_TRUE(WaitListening(webPort));
  }

  // A caller of the line who gets the banner; the call ends when it goes.
  struct Caller {
    std::unique_ptr<SshCaller> ssh;
    int web = -1;
    std::string got;
    ~Caller() {
      if (web >= 0) close(web);
    }
    bool Served() const { return ssh ? Contains(ssh->Caller().Transcript(), kBannerEnd) : Contains(got, kBannerEnd); }
  };

  void Call(bool ssh, const std::string& from, Caller& caller) {
    if (ssh) {
      caller.ssh = std::make_unique<SshCaller>(
          sshPort, SshOptions{.knownHosts = board.Path("known_hosts"), .fromHost = from});
      caller.ssh->Caller().WaitFor(kBannerEnd);
    } else {
      caller.web = OpenWebSocket(webPort, caller.got, 10000, kBannerEnd, from);
    }
  }

  TestBoard board;
  int sshPort = FreePort();
  int webPort = FreePort();
};

void ConnectAndClose(int port) {
  int fd = ConnectTcp({"127.0.0.1", port});
  if (fd >= 0) close(fd);
}

TEST_F(FailedOpenings, NoneCostsTheLineItsNodeOrAnAddressACall) {
  TempDir empty;
  const std::string emptyKnownHosts = empty.Write("known_hosts", "");
  struct Case {
    const char* what;
    bool ssh;             // the line: SSH (node 1) or web (node 2)
    bool reachesNode;     // the broker hands it on before it fails
    const char* logged;   // the broker's reason
    std::function<std::string()> attempt;  // what the client was answered
    const char* answer;   // its start; empty: anything
  } cases[] = {
      // It waits for the server to speak first, so the broker never hands it on.
      {"ssh-keyscan", true, false, "closed before its opening",
       [&] {
         return RunToEnd({"ssh-keyscan", "-T", "2", "-p", std::to_string(sshPort), "127.0.0.1"})
             .output;
       },
       ""},
      {"a connection closed at once (SSH)", true, false, "closed before its opening",
       [&] { ConnectAndClose(sshPort); return std::string(); }, ""},
      {"OpenSSH refusing the host key", true, true, "opening failed on node 1",
       [&] {
         SshCaller refusing(sshPort, {.knownHosts = emptyKnownHosts, .strictHostKey = true});
         refusing.Wait(10000);
         return refusing.Errors();
       },
       ""},
      {"a connection closed at once (web)", false, false, "closed before its request",
       [&] { ConnectAndClose(webPort); return std::string(); }, ""},
      {"a WebSocket from a foreign page", false, false, "403 Forbidden: a WebSocket from another page",
       [&] {
         std::string got;
         int fd = OpenWebSocket(webPort, got, 2000, "", "", "http://evil.example");
         if (fd >= 0) close(fd);
         return got;
       },
       "HTTP/1.1 403 Forbidden\r\n"},
      {"a garbage /ws request", false, false, "400 Bad Request",
       [&] { return Ask(webPort, "GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: nonsense\r\n\r\n"); },
       "HTTP/1.1 400 Bad Request\r\n"},
      {"a request head over the limit", false, false, "431 Request Header Fields Too Large",
       [&] {
         return Ask(webPort, "GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(9000, 'a') +
                                 "\r\n\r\n");
       },
       "HTTP/1.1 431 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string node = c.ssh ? "1" : "2";
    const int ready = board.ReadyCount(node);
    const int logged = board.LinesLogCount(c.logged);
    const std::string answer = c.attempt();
    EXPECT_TRUE(answer.starts_with(c.answer)) << answer;
    if (c.reachesNode) {
      EXPECT_TRUE(board.WaitReady(node, ready, 10000)) << "the node was not freed";
    }
    for (int waited = 0; board.LinesLogCount(c.logged) == logged && waited < 5000; waited += 20)
      usleep(20 * 1000);
    EXPECT_GT(board.LinesLogCount(c.logged), logged) << board.Read("lines.log");

    // A caller from another address is served at once; the call ends when it goes.
    const int served = board.ReadyCount(node);
    {
      Caller next;
      Call(c.ssh, "127.0.0.2", next);
      EXPECT_TRUE(next.Served()) << board.Read("lines.log");
    }
    ASSERT_TRUE(board.WaitReady(node, served, 10000));
  }
  // The address of all those openings holds no call: it may have its two at once.
  Caller ssh, web;
  Call(true, "127.0.0.1", ssh);
  Call(false, "127.0.0.1", web);
  EXPECT_TRUE(ssh.Served()) << board.Read("lines.log");
  EXPECT_TRUE(web.Served()) << board.Read("lines.log");
}

}  // namespace
}  // namespace tolvan::test

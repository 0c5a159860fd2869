// Callers over SSH with the OpenSSH client: any user name gets in, the board's own log-on
// follows, the host key stays the same across restarts, and nodes share one SSH port.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/ssh_caller.h"
#include "harness/test_board.h"

namespace tolvan::test {
namespace {

constexpr const char* kHostKey = "ssh_host_ed25519_key";

class SshLines : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SshClientAvailable())
      GTEST_SKIP() << "no ssh client (scripts/install-deps.sh installs it)";
    sshPort = FreePort();
    for (const char* com : {"COM1", "COM2"})
      board.SetSetting(com, "ssh:127.0.0.1:" + std::to_string(sshPort));
  }

  SshOptions Client(bool strict = false) {
    return {.knownHosts = board.Path("known_hosts"), .strictHostKey = strict};
  }

  TestBoard board;
  int sshPort = 0;
};

TEST_F(SshLines, TheOpenSshClientAppliesAndFindsTheSameHostKeyAfterARestart) {
  NodeProcess& first = board.StartNode({"NODE1"});
  ASSERT_TRUE(WaitListening(sshPort));
  struct stat key {};
  ASSERT_EQ(stat(board.Path(kHostKey).c_str(), &key), 0);
  EXPECT_EQ(key.st_mode & 0777, 0600u);
  const std::string keyText = board.Read(kHostKey);
  {
    SshCaller ssh(sshPort, Client(), {.utf8 = true});
    TestCaller& caller = ssh.Caller();
    ASSERT_TRUE(PassBanner(caller)) << ssh.Errors();
    ASSERT_TRUE(caller.WaitFor("ANSI Enabled!"));
    ASSERT_TRUE(PassDetection(caller));
    ASSERT_TRUE(Apply(caller, Applicant{}));
    ASSERT_TRUE(ReachMainMenu(caller, true));
    ASSERT_TRUE(LogOffFromMainMenu(caller));  // the node closes the channel
    EXPECT_NE(ssh.Wait(5000), -1) << "the client stayed connected";
  }
  EXPECT_TRUE(LogShows(board, "node1.log", "-SSH User: caller (xterm-256color"));
  EXPECT_TRUE(LogShows(board, "node1.log", "-Charset UTF-8 (Detected)"));
  EXPECT_TRUE(Contains(board.Read("user/1.dat"), "Jane Doe\r\n"));

  first.Stop();
  board.StartNode({"NODE1"});
  ASSERT_TRUE(WaitListening(sshPort));
  EXPECT_EQ(board.Read(kHostKey), keyText);
  SshCaller again(sshPort, Client(true));  // a changed key would be refused
  ASSERT_TRUE(PassBanner(again.Caller())) << again.Errors();
}

TEST_F(SshLines, TwoNodesShareThePortAndAClosedSessionIsCarrierLoss) {
  board.StartNode({"NODE1"});
  board.StartNode({"NODE2"});
  ASSERT_TRUE(WaitListening(sshPort));
  SshCaller one(sshPort, Client());
  ASSERT_TRUE(one.Caller().WaitFor("...[Hit Enter]...")) << one.Errors();
  SshCaller two(sshPort, Client());
  ASSERT_TRUE(two.Caller().WaitFor("...[Hit Enter]...")) << two.Errors();
  const bool firstIsNode1 = Contains(one.Caller().Transcript(), "[Node #1]");
  EXPECT_TRUE(Contains(two.Caller().Transcript(), firstIsNode1 ? "[Node #2]" : "[Node #1]"));

  // The caller closes the session: that node's call ends and it takes the next caller.
  one.Caller().Close();
  ASSERT_EQ(one.Wait(5000) == -1, false);
  const std::string freed = firstIsNode1 ? "node1.log" : "node2.log";
  EXPECT_TRUE(LogShows(board, freed, "Call Ended"));
  SshCaller three(sshPort, Client());
  ASSERT_TRUE(three.Caller().WaitFor("...[Hit Enter]...")) << three.Errors();
}

}  // namespace
}  // namespace tolvan::test

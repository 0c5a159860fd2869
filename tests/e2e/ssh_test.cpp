// Callers over SSH with the OpenSSH client: any user name gets in, the board's own log-on
// follows, the host key stays the same across restarts, and nodes share one SSH port.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/run_program.h"
#include "harness/ssh_caller.h"
#include "harness/test_board.h"
#include "harness/tmux_driver.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

// Runs real SSH clients against the board and checks both what they are shown and what the board
// writes to its log and files. The shared fixture points two COM ports at one free SSH port, so a
// test chooses its lines by the nodes it starts, and it waits for the port to listen before any
// client connects. The first test goes on through an application, a log-off and a restart. The
// others stop at the banner's Enter prompt, because reaching it already proves the handshake and
// the open channel.
constexpr const char* kHostKey = "ssh_host_ed25519_key";

class SshLines : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SshClientAvailable())
      GTEST_SKIP() << "no ssh client (scripts/install-deps.sh installs it)";
    sshPort = FreePort();
    // Giving both COM ports the same address is what makes two nodes share the port. The test that
    // starts NODE3 has to map COM3 itself.
    for (const char* com : {"COM1", "COM2"})
      board.SetSetting(com, "ssh:127.0.0.1:" + std::to_string(sshPort));
  }

  SshOptions Client(bool strict = false) {
    // All clients of a test share one known-hosts file in the board's own folder, so a later
    // strict client checks the key against what an earlier one met there.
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
  // st_mode also holds the file type, so the mask keeps just the permission bits: 0100600 becomes
  // 0600, access for the owner alone.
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
    // -1 means the client had not ended within the 5 seconds; whatever exit status it ends with is
    // accepted.
    EXPECT_NE(ssh.Wait(5000), -1) << "the client stayed connected";
  }
  EXPECT_TRUE(LogShows(board, "node1.log", "-SSH User: caller (xterm-256color"));
  EXPECT_TRUE(LogShows(board, "node1.log", "-Charset UTF-8 (Detected)"));
  EXPECT_TRUE(Contains(board.Read("user/1.dat"), "Jane Doe\r\n"));

  // The old node must be gone first, so that the wait below can only see the new one listening.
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
  // Either node may win the first call, so the banner tells which one did, and the second caller
  // must then be on the other.
  const bool firstIsNode1 = Contains(one.Caller().Transcript(), "[Node #1]");
  EXPECT_TRUE(Contains(two.Caller().Transcript(), firstIsNode1 ? "[Node #2]" : "[Node #1]"));

  // The caller closes the session: that node's call ends and it takes the next caller.
  one.Caller().Close();
  ASSERT_EQ(one.Wait(5000) == -1, false);
  const std::string freed = firstIsNode1 ? "node1.log" : "node2.log";
  EXPECT_TRUE(LogShows(board, freed, "Call Ended"));
  // The second caller still holds the other node, so this one can only be answered by the node
  // just freed.
  SshCaller three(sshPort, Client());
  ASSERT_TRUE(three.Caller().WaitFor("...[Hit Enter]...")) << three.Errors();
}

constexpr const char* kAllBusy = "All lines are busy, please call again later";

bool PlinkAvailable() {
  return RunToEnd({"sh", "-c", "command -v plink"}).status == 0;
}

// The host key's SHA256 fingerprint, as plink's -hostkey takes it.
std::string HostKeyFingerprint(const TestBoard& board) {
  ProgramRun listed = RunToEnd({"ssh-keygen", "-l", "-f", board.Path(kHostKey)});
  size_t at = listed.output.find("SHA256:");
  // Cuts from "SHA256:" to the next space: in "256 SHA256:AbC name (ED25519)" that is position 4
  // up to 14, giving "SHA256:AbC".
  return at == std::string::npos ? "" : listed.output.substr(at, listed.output.find(' ', at) - at);
}

TEST_F(SshLines, SilentConnectionsFromOneAddressLeaveTheNodesToOthers) {
  // Two calls for one address against three nodes leaves a node over, however many of the eight
  // silent connections wait.
  board.SetSetting("maxCallsPerAddress", "2");
  board.SetSetting("COM3", "ssh:127.0.0.1:" + std::to_string(sshPort));
  for (const char* node : {"NODE1", "NODE2", "NODE3"}) board.StartNode({node});
  ASSERT_TRUE(WaitListening(sshPort));
  std::vector<int> silent;
  for (int i = 0; i < 8; ++i) silent.push_back(ConnectTcp({"127.0.0.1", sshPort}, "127.0.0.1"));
  for (int fd : silent) ASSERT_GE(fd, 0);

  long long start = MonotonicMs();
  SshOptions client = Client();
  client.fromHost = "127.0.0.2";
  SshCaller other(sshPort, client);
  ASSERT_TRUE(other.Caller().WaitFor("...[Hit Enter]...", 8000)) << other.Errors();
  EXPECT_LT(MonotonicMs() - start, 5000);  // the silent ones held the nodes 10 s each
  for (int fd : silent) close(fd);
}

TEST_F(SshLines, EveryNodeBusyIsToldToOpenSshAndPlinkAtOnce) {
  board.StartNode({"NODE1"});
  ASSERT_TRUE(WaitListening(sshPort));
  SshCaller first(sshPort, Client());
  ASSERT_TRUE(first.Caller().WaitFor("...[Hit Enter]...")) << first.Errors();

  long long start = MonotonicMs();
  SshCaller openssh(sshPort, Client());
  EXPECT_TRUE(openssh.Caller().WaitFor(kAllBusy, 5000)) << openssh.Errors();
  EXPECT_NE(openssh.Wait(5000), -1);
  EXPECT_LT(MonotonicMs() - start, 5000);

  // Placed after the OpenSSH half, so those checks still run on a machine without plink.
  if (!PlinkAvailable()) GTEST_SKIP() << "no plink (scripts/install-deps.sh installs putty-tools)";
  // With -batch plink never stops to ask a question, so the host key has to be given up front.
  // RunToEnd needs plink to end by itself.
  ProgramRun plink = RunToEnd({"plink", "-ssh", "-batch", "-P", std::to_string(sshPort), "-hostkey",
                               HostKeyFingerprint(board), "-l", "caller", "127.0.0.1"});
  EXPECT_TRUE(Contains(plink.output, kAllBusy)) << plink.output;
  EXPECT_TRUE(first.Caller().Connected());
}

// PuTTY asks its user about a host key it has not seen, and the board waits for the answer
// longer than the short limit on a client that sends nothing at all.
TEST_F(SshLines, PlinkWaitingOnItsUserAboutTheHostKeyIsStillServed) {
  if (!PlinkAvailable()) GTEST_SKIP() << "no plink (scripts/install-deps.sh installs putty-tools)";
  if (!TmuxDriver::Available()) GTEST_SKIP() << "no tmux";
  board.StartNode({"NODE1"});
  ASSERT_TRUE(WaitListening(sshPort));
  // The question needs a terminal, which tmux supplies. HOME in the board's folder keeps plink's
  // key cache there, so the key is unknown on every run.
  TmuxDriver plink({"plink", "-ssh", "-P", std::to_string(sshPort), "-l", "caller", "127.0.0.1"},
                   {.workDir = board.Dir(), .env = {"HOME=" + board.Dir()}});
  ASSERT_TRUE(plink.WaitFor("Store key in cache?", 10000)) << plink.Capture();
  // Longer than the 10 seconds after which a silent client loses its node.
  sleep(11);
  plink.SendText("y");
  plink.SendKeys("Enter");
  // Not every plink asks this, so a missing prompt costs 3 seconds and is no failure.
  if (plink.WaitFor("Press Return to begin session", 3000)) plink.SendKeys("Enter");
  EXPECT_TRUE(plink.WaitFor("...[Hit Enter]...", 10000)) << plink.Capture();
}

// With every node busy, plink whose user takes a while over the host-key question still
// shows why it is turned away (the refusal's disconnect message), as the OpenSSH client does.
TEST_F(SshLines, PlinkSlowWithItsHostKeyQuestionIsToldEveryLineIsBusy) {
  if (!PlinkAvailable()) GTEST_SKIP() << "no plink (scripts/install-deps.sh installs putty-tools)";
  if (!TmuxDriver::Available()) GTEST_SKIP() << "no tmux";
  board.StartNode({"NODE1"});
  ASSERT_TRUE(WaitListening(sshPort));
  SshCaller first(sshPort, Client());
  ASSERT_TRUE(first.Caller().WaitFor("...[Hit Enter]...")) << first.Errors();

  TmuxDriver plink({"plink", "-ssh", "-P", std::to_string(sshPort), "-l", "caller", "127.0.0.1"},
                   {.workDir = board.Dir(), .env = {"HOME=" + board.Dir()}});
  ASSERT_TRUE(plink.WaitFor("Store key in cache?", 10000)) << plink.Capture();
  sleep(11);  // past the time the broker gives a client that sends nothing
  plink.SendText("y");
  plink.SendKeys("Enter");
  if (plink.WaitFor("Press Return to begin session", 3000)) plink.SendKeys("Enter");
  EXPECT_TRUE(plink.WaitFor(kAllBusy, 10000)) << plink.Capture();
  EXPECT_FALSE(Contains(plink.Capture(), "Bye Bye")) << plink.Capture();
  EXPECT_TRUE(first.Caller().Connected());
}

}  // namespace
}  // namespace tolvan::test

// Nine nodes on one port with the kernel's request migration on: nine callers connecting at
// the same moment are all served on their first try. Runs in a network namespace of its own,
// where the setting can be turned on without touching the machine; needs root.
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {
namespace {

constexpr int kNodes = 9;
constexpr int kNoNamespace = 77;

bool LoopbackUp() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags |= IFF_UP | IFF_RUNNING;
  up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  close(fd);
  return up;
}

bool MigrationOn() {
  std::ofstream out("/proc/sys/net/ipv4/tcp_migrate_req");
  out << "1\n";
  return static_cast<bool>(out.flush());
}

// Nodes 4 to 9 are copies of node 3 on their own port names, all mapped to the one port.
void AddNodes(TestBoard& board) {
  std::string node3 = board.Read("node3.cnf");
  for (int n = 4; n <= kNodes; ++n) {
    std::string com = "COM" + std::to_string(n);
    std::string cnf = node3;
    for (size_t at = cnf.find("COM3"); at != std::string::npos; at = cnf.find("COM3", at))
      cnf.replace(at, 4, com);
    board.Write("node" + std::to_string(n) + ".cnf", cnf);
    board.SetSetting(com, "telnet:127.0.0.1:" + std::to_string(board.Port()));
  }
}

// In the child, in its own network namespace: the number of callers not served.
int ServeNineAtOnce() {
  TestBoard board;
  AddNodes(board);
  for (int n = 1; n <= kNodes; ++n) board.StartNode({"NODE" + std::to_string(n)});
  std::this_thread::sleep_for(std::chrono::seconds(2));  // every node listening

  std::vector<std::unique_ptr<TestCaller>> callers;
  for (int i = 0; i < kNodes; ++i)
    callers.push_back(
        std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 0}));
  int unserved = 0;
  for (auto& caller : callers) unserved += !caller->WaitFor("...[Hit Enter]...", 15000);
  return unserved;
}

TEST(SharedPortMigration, NineCallersAtOnceAreAllServedOnTheFirstTry) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNET) != 0 || !LoopbackUp() || !MigrationOn()) _exit(kNoNamespace);
    _exit(ServeNineAtOnce());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace)
    GTEST_SKIP() << "needs root for a network namespace of its own (unshare -n)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "callers not served on their first try";
}

}  // namespace
}  // namespace tolvan::test

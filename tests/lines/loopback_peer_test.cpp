/*
 * Checks that a loopback TCP connection is judged by the user who made it: first one from this
 * process, then, when run as root, one from a child that has switched to another user.
 */
#include "lines/loopback_peer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/socket_util.h"

namespace tolvan::test {
namespace {

int AcceptWithin(int listenFd, int ms) {
  pollfd p{listenFd, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return -1;
  return AcceptTcp(listenFd);
}

TEST(LoopbackPeer, OwnUserIsTakenAndAnotherIsNot) {
  int port = 0;
  const int listenFd = ListenLoopback(port);
  const int mine = ConnectTcp({"127.0.0.1", port});
  ASSERT_GE(mine, 0);
  const int accepted = AcceptWithin(listenFd, 2000);
  ASSERT_GE(accepted, 0);
  EXPECT_TRUE(LoopbackPeerIsOwnUser(accepted));
  close(accepted);
  close(mine);

  if (getuid() != 0) {
    close(listenFd);
    GTEST_SKIP() << "another user's connection needs root to make";
  }
  const pid_t child = fork();
  if (child == 0) {
    // Group first: once root is given up, the process may no longer change its group. Exit code 2
    // tells the parent to skip, not fail.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const int fd = ConnectTcp({"127.0.0.1", port});
    if (fd < 0) _exit(3);
    // Holds the connection open while the parent looks up its owner.
    sleep(2);
    _exit(0);
  }
  const int theirs = AcceptWithin(listenFd, 5000);
  if (theirs < 0) {
    int status = 0;
    waitpid(child, &status, 0);
    close(listenFd);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot change user";
    FAIL() << "the other user's connection never came";
  }
  EXPECT_FALSE(LoopbackPeerIsOwnUser(theirs));
  close(theirs);
  close(listenFd);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace
}  // namespace tolvan::test

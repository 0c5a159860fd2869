#include "harness/free_port.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <random>
#include <set>
#include <stdexcept>

namespace tolvan::test {

namespace {

// Below the kernel's ephemeral range, where outgoing connections (callers, binkd's calls)
// take their ports, so that no connection of a test running beside this one holds it.
constexpr int kFirstPort = 20000;
constexpr int kPortCount = 12000;
// Each port handed out is claimed for the life of the test process by a lock on its byte of
// this file: tests running side by side never get the same one.
constexpr const char* kClaimFile = "/tmp/tolvan-test-ports.lock";

std::mutex claimMutex;

// False when this process or another test process has the port already.
bool Claim(int port) {
  static std::set<int> ours;
  static const int fd = ::open(kClaimFile, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (ours.count(port)) return false;
  if (fd >= 0) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = port;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) return false;
  }
  ours.insert(port);
  return true;
}

bool Bindable(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("FreePort: socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

}  // namespace

int FreePort() {
  std::lock_guard<std::mutex> hold(claimMutex);
  static std::mt19937 pick{std::random_device{}()};
  const int start = static_cast<int>(pick() % kPortCount);
  for (int i = 0; i < kPortCount; ++i) {
    const int port = kFirstPort + (start + i) % kPortCount;
    if (Bindable(port) && Claim(port)) return port;
  }
  throw std::runtime_error("FreePort: no free loopback port");
}

}  // namespace tolvan::test

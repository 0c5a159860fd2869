#include "harness/silent_flood.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tolvan::test {

namespace {

sockaddr_in Loopback(int host, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl((127u << 24) | static_cast<unsigned>(host));
  return address;
}

// A connect that does not wait: a full accept queue must not stall the flood.
int ConnectFrom(int host, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("SilentFlood: no socket");
  sockaddr_in from = Loopback(host, 0);
  sockaddr_in to = Loopback(1, port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

SilentFlood::SilentFlood(int port, int addresses, int perAddress, int firstHost) {
  for (int n = 0; n < perAddress; ++n)
    for (int a = 0; a < addresses; ++a)
      if (int fd = ConnectFrom(firstHost + a, port); fd >= 0) fds_.push_back(fd);
}

SilentFlood::~SilentFlood() {
  for (int fd : fds_) close(fd);
}

int SilentFlood::StillOpen() const {
  int open = 0;
  for (int fd : fds_) {
    pollfd p{fd, POLLIN, 0};
    char byte;
    // Closed by the other side: readable with nothing to read, or reset.
    bool closed = poll(&p, 1, 0) > 0 && recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) <= 0;
    open += !closed;
  }
  return open;
}

}  // namespace tolvan::test

#pragma once
// Bare loopback TCP for the baselines: what the kernel alone costs, with no node in between.
#include <poll.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

#include "harness/free_port.h"
#include "os/socket_util.h"

namespace tolvan::bench {

// A listening socket on 127.0.0.1 and its port.
struct Listener {
  int fd = -1;
  int port = 0;
};

inline Listener ListenLoopback() {
  Listener listener;
  listener.port = test::FreePort();
  listener.fd = ListenTcp({"127.0.0.1", listener.port}, 1);
  return listener;
}

// Blocks until a client connects; the accepted socket is non-blocking.
inline int AcceptBlocking(int listenFd) {
  for (;;) {
    pollfd p{listenFd, POLLIN, 0};
    if (poll(&p, 1, -1) < 0) throw std::runtime_error("poll on the listening socket failed");
    int fd = AcceptTcp(listenFd);
    if (fd >= 0) return fd;
  }
}

// Sends all of `bytes`, blocking in poll() while the peer's window is full.
inline void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    bytes.remove_prefix(SendSome(fd, bytes));
    if (!bytes.empty() && !WaitWritable(fd, 10000))
      throw std::runtime_error("the reader took nothing for 10 s");
  }
}

// Connects to `port`, retrying while nobody listens (a node recycling after a call).
inline int ConnectLoopback(int port, int timeoutMs = 10000) {
  const long long deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    int fd = ConnectTcp({"127.0.0.1", port});
    if (fd >= 0) return fd;
    if (MonotonicMs() >= deadline) throw std::runtime_error("nobody answers on the port");
    poll(nullptr, 0, 20);
  }
}

}  // namespace tolvan::bench

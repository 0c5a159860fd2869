/*
 * Finds the owner of a connection's other end by looking up its port pair in the kernel's IPv4
 * socket table. A failed socket call, a peer that is not IPv4 or a pair not in the table gives
 * false.
 */
#include "lines/loopback_peer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tolvan {

namespace {

// The port of a "0100007F:1F90" address of /proc/net/tcp.
int PortOf(const std::string& address) {
  const size_t colon = address.find(':');
  if (colon == std::string::npos) return -1;
  try {
    // The table writes ports in hexadecimal: "1F90" is 8080. The -1 for a malformed entry equals
    // no real port.
    return std::stoi(address.substr(colon + 1), nullptr, 16);
  } catch (...) {
    return -1;
  }
}

}  // namespace

bool LoopbackPeerIsOwnUser(int fd) {
  sockaddr_in local{}, peer{};
  socklen_t localLength = sizeof local, peerLength = sizeof peer;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
      getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
      peer.sin_family != AF_INET)
    return false;
  // The table's port digits read as host-order numbers, hence ntohs before comparing.
  const int ourPort = ntohs(local.sin_port), peerPort = ntohs(peer.sin_port);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, from, to, state, queues, timer, retransmits;
    unsigned long uid = 0;
    if (!(fields >> slot >> from >> to >> state >> queues >> timer >> retransmits >> uid))
      continue;
    // The peer's own socket: from its port to ours.
    if (PortOf(from) == peerPort && PortOf(to) == ourPort) return uid == ::getuid();
  }
  return false;
}

}  // namespace tolvan

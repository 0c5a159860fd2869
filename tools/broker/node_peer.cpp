/*
 * Asks the kernel for the credentials of a Unix socket's peer and passes on the user id, or
 * nullopt if that fails.
 */
#include "broker/node_peer.h"

#include <sys/socket.h>

namespace tolvan {

std::optional<uid_t> PeerUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
    return std::nullopt;
  return peer.uid;
}

}  // namespace tolvan

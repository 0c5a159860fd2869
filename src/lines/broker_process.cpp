#include "lines/broker_process.h"

#include <sys/socket.h>
#include <unistd.h>

#include "lines/call_handover.h"

namespace tolvan {

// A connection that says nothing and goes: the broker takes it for a node that left before
// it registered.
pid_t BrokerProcess(const std::string& socketPath) {
  const int fd = ConnectBroker(socketPath);
  if (fd < 0) return 0;
  ucred peer{};
  socklen_t size = sizeof peer;
  const pid_t pid = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 ? peer.pid : 0;
  close(fd);
  return pid;
}

}  // namespace tolvan

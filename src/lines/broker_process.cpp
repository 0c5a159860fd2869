#include "lines/broker_process.h"

#include <unistd.h>

#include "lines/call_handover.h"
#include "os/socket_util.h"

namespace tolvan {

// A connection that says nothing and goes: the broker takes it for a node that left before
// it registered.
pid_t BrokerProcess(const std::string& socketPath) {
  const int fd = ConnectBroker(socketPath);
  if (fd < 0) return 0;
  const std::optional<ucred> peer = PeerCredentials(fd);
  const pid_t pid = peer ? peer->pid : 0;
  close(fd);
  return pid;
}

}  // namespace tolvan

#pragma once
// Who is at the other end of the broker's socket: only a process of the board's own user
// (the one the broker runs as) may register as a node, or any other local account could
// take callers' names and passwords.
#include <sys/types.h>

#include <optional>

namespace tolvan {

// The user the process at the other end of the Unix socket `fd` ran as when it connected
// (SO_PEERCRED); nullopt when the kernel cannot say.
std::optional<uid_t> PeerUser(int fd);

}  // namespace tolvan

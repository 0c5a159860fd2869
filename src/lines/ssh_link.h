#pragma once
// SSH lines through libssh: the server side of one SSH connection per call. Any user name
// is let in with the "none" method or any password (the board's own log-on follows); the
// caller's session channel with its pty and shell is the call, and its end is carrier loss.
#include <memory>
#include <string>

#include "lines/link_protocol.h"

namespace tolvan {

// The host key file in the board's home directory.
inline constexpr const char* kSshHostKeyName = "ssh_host_ed25519_key";

// Makes the Ed25519 host key at `path` (mode 0600) unless it exists; two nodes starting at
// once end up with the same key. Throws std::runtime_error when it cannot be made.
void EnsureSshHostKey(const std::string& path);

// An SSH link using the host key at `hostKeyPath`, made there first when missing. A client
// silent for `waitSeconds` in its opening is dropped.
std::unique_ptr<LinkProtocol> MakeSshLink(const std::string& hostKeyPath, int waitSeconds);

// Tells a client on `fd` (just accepted, owned from here on) `message` as the only output of
// its session, and closes it. Gives up on a client silent for `limitSeconds`.
void RefuseSshClient(int fd, const std::string& hostKeyPath, const std::string& message,
                     int limitSeconds);

}  // namespace tolvan

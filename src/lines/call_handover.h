#pragma once
// The Unix socket between the line broker and the nodes of one board: messages with an open
// connection passed along (SCM_RIGHTS). A message is one text line, optionally followed by
// bytes already read from the passed connection (a web request head).
#include <string>
#include <string_view>

namespace tolvan {

// The broker's socket, in a folder of its own in the board's home directory that only the
// board's user may enter.
inline constexpr const char* kBrokerFolderName = "lines";
inline constexpr const char* kBrokerSocketName = "lines.sock";
// Where a broker that a node starts writes its standard error, in the home directory.
inline constexpr const char* kBrokerErrorsName = "lines.err";

// The socket's address for a home directory; relative to the working directory when the
// full path is too long for a Unix socket address.
std::string BrokerSocketPath(const std::string& homeDir);

// A listening SOCK_SEQPACKET socket at `path` (a stale one is replaced), mode 0600 in a
// folder of mode 0700 whatever the umask: the folder is made, or set so, and must be the
// caller's own and no symbolic link. Throws std::system_error.
int ListenBroker(const std::string& path);
// A connected socket, or -1 when no broker listens there.
int ConnectBroker(const std::string& path);

// Sends one message, with `fd` attached unless it is -1. False when the peer has gone.
bool SendMessage(int socketFd, std::string_view text, int fd = -1);

struct Message {
  bool gone = false;     // the peer closed (or the socket broke)
  bool none = false;     // nothing was waiting
  std::string text;      // the whole message
  int fd = -1;           // the connection passed along, owned by the receiver
};

// Takes one waiting message without blocking.
Message ReceiveMessage(int socketFd);

}  // namespace tolvan

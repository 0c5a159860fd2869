#pragma once
// Who is at the other end of a loopback TCP connection.
namespace tolvan {

// True when the peer of the accepted loopback connection `fd` is a socket of this process's
// own user (read from the kernel's table of TCP sockets), so that another local account
// cannot take a connection meant for a program the node started.
bool LoopbackPeerIsOwnUser(int fd);

}  // namespace tolvan

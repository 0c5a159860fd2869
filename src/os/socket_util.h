#pragma once
// TCP helpers for the virtual modem and the test callers: "ADDRESS:PORT" texts, listening on
// a port several nodes share, and sends that never block for ever.
#include <sys/socket.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct TcpAddress {
  std::string host;  // empty: every local address
  int port = 0;
};

// Parses "127.0.0.1:2323", "[::1]:2323" or ":2323". Throws std::invalid_argument.
TcpAddress ParseTcpAddress(const std::string& text);

// A non-blocking, close-on-exec listening socket that other processes may share
// (SO_REUSEPORT). Throws std::system_error naming the address.
int ListenTcp(const TcpAddress& address, int backlog);

// A non-blocking, close-on-exec socket listening on a free port of 127.0.0.1 for this process
// alone (no port sharing); `port` gets the port. Throws std::system_error.
int ListenLoopback(int& port);

// A waiting connection (non-blocking, close-on-exec, no Nagle delay), or -1 when none.
int AcceptTcp(int listenFd);

// A blocking connect, from the local address `fromHost` when one is given; -1 with errno set
// when it fails. With `timeoutMs` > 0 a host that drops what it is sent is given up after that
// long (errno ETIMEDOUT) rather than when the kernel gives up, minutes later, and a stop
// signal (StopSignal) ends the wait (EINTR); the socket is blocking all the same.
int ConnectTcp(const TcpAddress& address, const std::string& fromHost = "", int timeoutMs = 0);

// Reads what is waiting, at most `max` bytes: the count, 0 when nothing is waiting, -1 when
// the peer closed or the connection broke.
long ReadSome(int fd, char* buffer, size_t max);

// Sends what the socket takes now and returns the count. Throws CarrierLost when the
// connection broke.
size_t SendSome(int fd, std::string_view bytes);

// Blocks in poll() until `fd` can take more bytes or `timeoutMs` passes; false on time-out.
bool WaitWritable(int fd, int timeoutMs);

// Monotonic milliseconds, for time-outs.
long long MonotonicMs();

// The process at the other end of the Unix socket `fd` as it was when it connected (its pid
// and user, SO_PEERCRED); nothing when the kernel cannot say.
std::optional<ucred> PeerCredentials(int fd);

}  // namespace tolvan

/*
 * Opens, accepts and connects TCP sockets and moves bytes over them without blocking. Addresses go
 * through getaddrinfo before a socket is made to listen or connect. Listening and accepted sockets
 * are non-blocking, while connected ones are handed back blocking; ReadSome and SendSome pass
 * MSG_DONTWAIT, so they behave alike on both. Failure to listen throws, whereas accepting and
 * connecting return -1 with errno set. Timed waits measure against a MonotonicMs deadline, so
 * interruptions do not lengthen them.
 */
#include "os/socket_util.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "os/failure.h"
#include "os/stop_signal.h"

namespace tolvan {

namespace {

// Owns the getaddrinfo result and frees it on scope exit, even after a throw; it must outlive the
// addrinfo pointers taken from it.
struct AddrInfo {
  addrinfo* list = nullptr;
  ~AddrInfo() {
    if (list) freeaddrinfo(list);
  }
};

// Resolves for listening (passive) or connecting; throws std::system_error on failure.
void Resolve(const TcpAddress& address, bool passive, AddrInfo& out) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  std::string port = std::to_string(address.port);
  // An empty host becomes null: the wildcard address when passive, loopback when connecting.
  const char* host = address.host.empty() ? nullptr : address.host.c_str();
  int rc = getaddrinfo(host, port.c_str(), &hints, &out.list);
  if (rc != 0)
    throw std::system_error(EINVAL, std::generic_category(),
                            "cannot resolve " + address.host + ": " + gai_strerror(rc));
}

std::string Describe(const TcpAddress& address) {
  return address.host + ":" + std::to_string(address.port);
}

void SetOption(int fd, int level, int name) {
  int on = 1;
  setsockopt(fd, level, name, &on, sizeof on);
}

// Binds a socket to a local address before it connects (a test caller from 127.0.0.2).
bool BindLocal(int fd, const std::string& host, int family) {
  AddrInfo local;
  try {
    Resolve({host, 0}, true, local);
  } catch (const std::system_error&) {
    errno = EINVAL;
    return false;
  }
  // The local address must be of the socket's own family, since an IPv4 socket cannot bind an IPv6
  // address.
  for (const addrinfo* l = local.list; l; l = l->ai_next)
    if (l->ai_family == family) return bind(fd, l->ai_addr, l->ai_addrlen) == 0;
  errno = EAFNOSUPPORT;
  return false;
}

}  // namespace

TcpAddress ParseTcpAddress(const std::string& text) {
  // The last colon splits, so [::1]:2323 gives port 2323 and, once the brackets are removed, host
  // ::1.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos)
    throw std::invalid_argument("\"" + text + "\" is not ADDRESS:PORT");
  TcpAddress address;
  address.host = text.substr(0, colon);
  if (address.host.size() >= 2 && address.host.front() == '[' && address.host.back() == ']')
    address.host = address.host.substr(1, address.host.size() - 2);
  std::string port = text.substr(colon + 1);
  // At most five digits keeps stoi within int range; 70000 passes here and is refused by the range
  // test.
  bool digits = !port.empty() && port.size() <= 5 &&
                port.find_first_not_of("0123456789") == std::string::npos;
  if (digits) address.port = std::stoi(port);
  if (!digits || address.port < 1 || address.port > 65535)
    throw std::invalid_argument("\"" + text + "\" has no valid port number (1-65535)");
  return address;
}

int ListenTcp(const TcpAddress& address, int backlog) {
  AddrInfo info;
  Resolve(address, true, info);
  const addrinfo* a = info.list;
  int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
  if (fd < 0) ThrowErrno("socket for " + Describe(address));
  SetOption(fd, SOL_SOCKET, SO_REUSEADDR);
  // Lets several sockets listen on the same address when each sets this option.
  SetOption(fd, SOL_SOCKET, SO_REUSEPORT);
  if (bind(fd, a->ai_addr, a->ai_addrlen) < 0 || listen(fd, backlog) < 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    ThrowErrno("listen on " + Describe(address));
  }
  return fd;
}

int ListenLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) ThrowErrno("socket for a loopback port");
  // The port stays 0, so the kernel picks a free one, which getsockname then writes into a.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || listen(fd, 1) < 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) < 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    ThrowErrno("listen on a loopback port");
  }
  port = ntohs(a.sin_port);
  return fd;
}

int AcceptTcp(int listenFd) {
  for (;;) {
    // With no connection waiting this fails with EAGAIN and -1 goes back at once. Linux does not
    // pass the listening socket's flags on, so they are given again.
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      SetOption(fd, IPPROTO_TCP, TCP_NODELAY);
      return fd;
    }
    // A connection that was reset before it was taken is simply gone.
    if (errno != EINTR && errno != ECONNABORTED) return -1;
  }
}

namespace {

int CloseKeepingErrno(int fd) {
  const int saved = errno;
  close(fd);
  errno = saved;
  return -1;
}

// Waits for the non-blocking connect of `fd` to be answered; false with errno set when it
// failed, took longer than `timeoutMs` or a stop signal came.
bool Answered(int fd, int timeoutMs) {
  const long long end = MonotonicMs() + timeoutMs;
  for (;;) {
    pollfd p{fd, POLLOUT, 0};
    // The time left is worked out anew each round and kept from going negative, which poll would
    // take as no limit.
    const int ready = poll(&p, 1, static_cast<int>(std::max(end - MonotonicMs(), 0LL)));
    if (ready > 0) {
      // poll reports a refused connection as ready too; SO_ERROR holds the real outcome.
      int error = 0;
      socklen_t length = sizeof error;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return false;
      errno = error;
      return error == 0;
    }
    if (ready == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    // An interruption by a stop signal gives up; any other resumes the wait.
    if (errno != EINTR || StopSignal() != 0) return false;
  }
}

bool Connect(int fd, const addrinfo* a, int timeoutMs) {
  // Without a positive timeout the connect blocks for as long as the system lets it.
  if (timeoutMs <= 0) return connect(fd, a->ai_addr, a->ai_addrlen) == 0;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  if (connect(fd, a->ai_addr, a->ai_addrlen) < 0 &&
      (errno != EINPROGRESS || !Answered(fd, timeoutMs)))
    return false;
  return fcntl(fd, F_SETFL, flags) == 0;
}

}  // namespace

int ConnectTcp(const TcpAddress& address, const std::string& fromHost, int timeoutMs) {
  AddrInfo info;
  try {
    Resolve(address, false, info);
  } catch (const std::system_error&) {
    errno = EINVAL;
    return -1;
  }
  const addrinfo* a = info.list;
  int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
  if (fd < 0) return -1;
  if (!fromHost.empty() && !BindLocal(fd, fromHost, a->ai_family)) return CloseKeepingErrno(fd);
  if (!Connect(fd, a, timeoutMs)) return CloseKeepingErrno(fd);
  SetOption(fd, IPPROTO_TCP, TCP_NODELAY);
  return fd;
}

long ReadSome(int fd, char* buffer, size_t max) {
  for (;;) {
    ssize_t n = recv(fd, buffer, max, MSG_DONTWAIT);
    if (n > 0) return n;
    // A 0 from recv means the peer closed, so it becomes -1, leaving 0 to mean nothing to read
    // yet.
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

size_t SendSome(int fd, std::string_view bytes) {
  for (;;) {
    // MSG_NOSIGNAL turns the SIGPIPE of a broken connection into an error, thrown below. The count
    // may be short, and the rest is the caller's to send.
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    throw CarrierLost(std::string("connection lost: ") + std::strerror(errno));
  }
}

bool WaitWritable(int fd, int timeoutMs) {
  long long deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    long long left = deadline - MonotonicMs();
    if (left < 0) left = 0;
    pollfd p{fd, POLLOUT, 0};
    int rc = poll(&p, 1, static_cast<int>(left));
    // An error or hang-up also counts as ready; the next send reports it.
    if (rc > 0) return true;
    if (rc == 0) return false;
    if (errno != EINTR) return false;
  }
}

long long MonotonicMs() {
  using namespace std::chrono;
  // Counts from an arbitrary start, so only differences mean anything; setting the wall clock does
  // not move it.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::optional<ucred> PeerCredentials(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
    return std::nullopt;
  return peer;
}

}  // namespace tolvan

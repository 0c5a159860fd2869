#include "lines/call_handover.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tolvan {

namespace {

constexpr size_t kMaxMessage = 64 * 1024;  // a line and a request head, with room to spare
constexpr int kBacklog = 128;

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int Socket() {
  return socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Makes `folder` the caller's alone (0700), creating it when missing.
void PrivateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::system_error(errno, std::generic_category(), "cannot make " + folder);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0)
    throw std::system_error(errno, std::generic_category(), folder);
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    throw std::system_error(EPERM, std::generic_category(),
                            folder + " is not a folder of this user's own");
  if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot set the mode of " + folder);
}

}  // namespace

std::string BrokerSocketPath(const std::string& homeDir) {
  const std::string relative = std::string(kBrokerFolderName) + "/" + kBrokerSocketName;
  std::string full = homeDir + "/" + relative;
  return full.size() < sizeof(sockaddr_un{}.sun_path) ? full : relative;
}

int ListenBroker(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address))
    throw std::system_error(ENAMETOOLONG, std::generic_category(), path);
  const size_t slash = path.rfind('/');
  PrivateFolder(slash == std::string::npos ? "." : path.substr(0, slash));
  int fd = Socket();
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket");
  ::unlink(path.c_str());
  // The folder keeps everyone else out meanwhile; the mode is for the socket itself.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || listen(fd, kBacklog) != 0) {
    int error = errno;
    ::close(fd);
    throw std::system_error(error, std::generic_category(), "cannot listen on " + path);
  }
  return fd;
}

int ConnectBroker(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return -1;
  int fd = Socket();
  if (fd < 0) return -1;
  // A local connect either succeeds or fails at once, even on a non-blocking socket.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendMessage(int socketFd, std::string_view text, int fd) {
  iovec part{const_cast<char*>(text.data()), text.size()};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (fd >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
  }
  for (;;) {
    ssize_t n = sendmsg(socketFd, &message, MSG_NOSIGNAL);
    if (n >= 0) return true;
    if (errno == EINTR) continue;
    // The peer reads its messages as they come: a full queue means it is stuck or gone.
    return false;
  }
}

Message ReceiveMessage(int socketFd) {
  Message result;
  result.text.resize(kMaxMessage);
  iovec part{result.text.data(), result.text.size()};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)] = {};
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = recvmsg(socketFd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    result.none = true;
    result.text.clear();
    return result;
  }
  if (n <= 0) {
    result.gone = true;
    result.text.clear();
    return result;
  }
  result.text.resize(static_cast<size_t>(n));
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
      // One connection per message: any more are not ours to keep.
      if (result.fd < 0)
        result.fd = fd;
      else
        ::close(fd);
    }
  }
  return result;
}

}  // namespace tolvan

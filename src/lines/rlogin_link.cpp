#include "lines/rlogin_link.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "lines/rlogin_handshake.h"
#include "os/failure.h"
#include "os/socket_util.h"

namespace tolvan {

namespace {

constexpr long long kHandshakeMs = 10000;  // a client sends its handshake at once

class RloginLink : public LinkProtocol {
 public:
  bool Open(int fd, std::string_view early) override {
    fd_ = fd;
    std::string got(early);
    const long long deadline = MonotonicMs() + kHandshakeMs;
    RloginOpening opening = ParseRloginHandshake(got);
    char buffer[1024];
    while (opening.state == HandshakeState::Incomplete) {
      const long long left = deadline - MonotonicMs();
      pollfd p{fd, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
        return Refuse("no handshake in time");
      const long n = ReadSome(fd, buffer, sizeof buffer);
      if (n < 0) return Refuse("closed during the handshake");
      got.append(buffer, static_cast<size_t>(n));
      opening = ParseRloginHandshake(got);
    }
    if (opening.state == HandshakeState::Invalid) return Refuse("a malformed handshake");
    try {
      if (SendSome(fd, std::string_view("\0", 1)) != 1) return Refuse("the answer did not go");
    } catch (const CarrierLost&) {
      return Refuse("closed during the handshake");
    }
    peer_.userName = opening.handshake.serverUser;
    peer_.terminalType = opening.handshake.terminalType;
    pending_ = got.substr(opening.length);
    return true;
  }

  long Read(char* buffer, size_t max) override {
    if (pending_.empty()) return ReadSome(fd_, buffer, max);
    const size_t n = std::min(max, pending_.size());
    std::memcpy(buffer, pending_.data(), n);
    pending_.erase(0, n);
    return static_cast<long>(n);
  }

  size_t Send(std::string_view bytes) override { return SendSome(fd_, bytes); }

  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  LinePeer Peer() const override { return peer_; }
  std::string Failure() const override { return failure_; }

 private:
  bool Refuse(const char* why) {
    failure_ = why;
    Close();
    return false;
  }

  int fd_ = -1;
  LinePeer peer_;
  std::string pending_;  // the caller's bytes that came with the handshake
  std::string failure_;
};

}  // namespace

std::unique_ptr<LinkProtocol> MakeRloginLink() {
  return std::make_unique<RloginLink>();
}

}  // namespace tolvan

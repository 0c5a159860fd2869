#include "lines/web_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wslay/wslay.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "lines/http_request.h"
#include "lines/programs.h"
#include "lines/web_page.h"
#include "os/failure.h"
#include "os/socket_util.h"

namespace tolvan {

namespace {

constexpr int kRequestMs = 5000;           // longest wait for a request head
constexpr int kResponseMs = 5000;          // longest wait for a browser to take a response
constexpr size_t kMaxMessage = 64 * 1024;  // a longer message from the page closes the call
constexpr size_t kMaxQueued = 256 * 1024;  // output held for a slow browser before waiting
constexpr long long kPingMs = 30000;       // an idle call is pinged, for proxies
constexpr long long kLingerMs = 200;       // a refused browser's time to read the refusal

// Sends all of `bytes` within kResponseMs; false when the browser went or took too long.
bool SendWhole(int fd, std::string_view bytes) {
  const long long deadline = MonotonicMs() + kResponseMs;
  try {
    while (!bytes.empty()) {
      bytes.remove_prefix(SendSome(fd, bytes));
      long long left = deadline - MonotonicMs();
      if (!bytes.empty() && (left <= 0 || !WaitWritable(fd, static_cast<int>(left)))) return false;
    }
  } catch (const CarrierLost&) {
    return false;
  }
  return true;
}

// Reads up to the end of the request head. Empty when the browser sent none in time or
// went; `tooLong` when the head outgrew kMaxRequestHead.
std::string ReadHead(int fd, std::string_view early, std::string& rest, bool& tooLong) {
  const long long deadline = MonotonicMs() + kRequestMs;
  std::string got(early);
  char buffer[4096];
  for (;;) {
    size_t end = RequestHeadEnd(got);
    if (end != std::string::npos && end > kMaxRequestHead + 4) {
      tooLong = true;
      return "";
    }
    if (end != std::string::npos) {
      rest = got.substr(end);
      return got.substr(0, end);
    }
    if (got.size() > kMaxRequestHead) {
      tooLong = true;
      return "";
    }
    long long left = deadline - MonotonicMs();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return "";
    long n = ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) return "";
    got.append(buffer, static_cast<size_t>(n));
  }
}

// Closing with unread request bytes would reset the connection and could lose the answer:
// the browser gets a moment to see the end of it first.
void CloseAfterAnswer(int fd) {
  ::shutdown(fd, SHUT_WR);
  char buffer[4096];
  const long long deadline = MonotonicMs() + kLingerMs;
  for (long long left; (left = deadline - MonotonicMs()) > 0;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0 || ReadSome(fd, buffer, sizeof buffer) < 0) break;
  }
  ::close(fd);
}

class WebLink : public LinkProtocol {
 public:
  explicit WebLink(WebPageOptions options) : options_(std::move(options)) {}
  ~WebLink() override { Close(); }

  bool Open(int fd, std::string_view early) override {
    Close();
    std::string rest;
    bool tooLong = false;
    std::string head = ReadHead(fd, early, rest, tooLong);
    std::optional<HttpRequest> request;
    if (!head.empty()) request = ParseHttpRequest(head.substr(0, head.size() - 2));
    const bool upgrade = request && IsWebSocketUpgrade(*request) && request->path == "/ws";
    // The broker has judged the head already; these checks stand for a node handed a
    // connection some other way.
    if (upgrade) {
      // Only the board's own page opens a call: any other a visitor's browser shows may not.
      if (!IsOwnOrigin(*request, options_.origins) || !IsOwnHost(*request, options_.origins)) {
        SendWhole(fd, ErrorResponse("403 Forbidden"));
        failure_ = "403 Forbidden: a WebSocket from another page";
      } else if (SendWhole(fd, UpgradeResponse(*request))) {
        return StartCall(fd, rest);
      } else {
        failure_ = "the browser did not take the upgrade";
      }
    } else if (tooLong) {
      SendWhole(fd, ErrorResponse("431 Request Header Fields Too Large"));
      failure_ = "431 Request Header Fields Too Large";
    } else if (!head.empty()) {
      SendWhole(fd, PageResponse(request ? &*request : nullptr, options_));
      failure_ = "no WebSocket asked for";
    } else {
      failure_ = "no request head";
    }
    CloseAfterAnswer(fd);
    return false;
  }

  std::string Failure() const override { return failure_; }

  long Read(char* buffer, size_t max) override {
    if (!ctx_) return -1;
    if (!gone_ && MonotonicMs() - lastPingMs_ >= kPingMs) {
      wslay_event_msg ping{WSLAY_PING, nullptr, 0};
      wslay_event_queue_msg(ctx_, &ping);
      lastPingMs_ = MonotonicMs();
    }
    if (!gone_ && wslay_event_recv(ctx_) != 0) gone_ = true;
    if (!gone_ && wslay_event_send(ctx_) != 0) gone_ = true;  // pongs, the close reply
    if (!inbound_.empty()) {
      size_t n = std::min(max, inbound_.size());
      inbound_.copy(buffer, n);
      inbound_.erase(0, n);
      return static_cast<long>(n);
    }
    // A close from the page, or one of ours after a message too long, ends the call.
    if (gone_ || wslay_event_get_close_received(ctx_) || !wslay_event_get_read_enabled(ctx_))
      return -1;
    return 0;
  }

  size_t Send(std::string_view bytes) override {
    if (!ctx_ || gone_ || wslay_event_get_close_received(ctx_))
      throw CarrierLost("the browser closed the connection");
    if (wslay_event_get_queued_msg_length(ctx_) > kMaxQueued) {
      Flush();
      if (wslay_event_get_queued_msg_length(ctx_) > kMaxQueued) return 0;
    }
    wslay_event_msg message{WSLAY_BINARY_FRAME, reinterpret_cast<const uint8_t*>(bytes.data()),
                            bytes.size()};
    if (wslay_event_queue_msg(ctx_, &message) != 0) throw CarrierLost("the WebSocket is closing");
    Flush();
    return bytes.size();
  }

  void Close() override {
    if (ctx_) {
      if (!gone_) {
        wslay_event_queue_close(ctx_, WSLAY_CODE_NORMAL_CLOSURE, nullptr, 0);
        wslay_event_send(ctx_);
      }
      wslay_event_context_free(ctx_);
      ctx_ = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    inbound_.clear();
    early_.clear();
  }

  LinePeer Peer() const override {
    LinePeer peer;
    peer.terminalType = "xterm.js";
    peer.utf8Terminal = true;
    return peer;
  }

 private:
  bool StartCall(int fd, const std::string& early) {
    static const wslay_event_callbacks callbacks = {
        &WebLink::OnRecv, &WebLink::OnSend,   nullptr, nullptr, nullptr,
        nullptr,          &WebLink::OnMessage};
    if (wslay_event_context_server_init(&ctx_, &callbacks, this) != 0) {
      ::close(fd);
      failure_ = "no WebSocket context";
      return false;
    }
    wslay_event_config_set_max_recv_msg_length(ctx_, kMaxMessage);
    fd_ = fd;
    gone_ = false;
    early_ = early;
    lastPingMs_ = MonotonicMs();
    return true;
  }

  void Flush() {
    if (wslay_event_send(ctx_) != 0) {
      gone_ = true;
      throw CarrierLost("the browser closed the connection");
    }
  }

  static ssize_t OnRecv(wslay_event_context_ptr ctx, uint8_t* buf, size_t len, int, void* self) {
    auto* link = static_cast<WebLink*>(self);
    if (!link->early_.empty()) {
      size_t n = link->early_.copy(reinterpret_cast<char*>(buf), len);
      link->early_.erase(0, n);
      return static_cast<ssize_t>(n);
    }
    ssize_t n = ::recv(link->fd_, buf, len, MSG_DONTWAIT);
    if (n > 0) return n;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      wslay_event_set_error(ctx, WSLAY_ERR_WOULDBLOCK);
    } else {
      link->gone_ = true;
      wslay_event_set_error(ctx, WSLAY_ERR_CALLBACK_FAILURE);
    }
    return -1;
  }

  static ssize_t OnSend(wslay_event_context_ptr ctx, const uint8_t* data, size_t len, int,
                        void* self) {
    auto* link = static_cast<WebLink*>(self);
    ssize_t n = ::send(link->fd_, data, len, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return n;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      wslay_event_set_error(ctx, WSLAY_ERR_WOULDBLOCK);
    } else {
      link->gone_ = true;
      wslay_event_set_error(ctx, WSLAY_ERR_CALLBACK_FAILURE);
    }
    return -1;
  }

  // Text and binary messages are the caller's keys alike; wslay answers pings itself.
  static void OnMessage(wslay_event_context_ptr, const wslay_event_on_msg_recv_arg* arg,
                        void* self) {
    auto* link = static_cast<WebLink*>(self);
    if (arg->opcode == WSLAY_TEXT_FRAME || arg->opcode == WSLAY_BINARY_FRAME)
      link->inbound_.append(reinterpret_cast<const char*>(arg->msg), arg->msg_length);
  }

  WebPageOptions options_;
  wslay_event_context_ptr ctx_ = nullptr;
  int fd_ = -1;
  bool gone_ = false;
  std::string early_;    // bytes the browser sent right behind its request head
  std::string inbound_;  // the caller's bytes not yet read
  std::string failure_;
  long long lastPingMs_ = 0;
};

}  // namespace

std::string FindWebFolder(const std::string& fallback) {
  return InstalledFolder("web", "index.html", fallback);
}

std::unique_ptr<LinkProtocol> MakeWebLink(const WebPageOptions& options) {
  return std::make_unique<WebLink>(options);
}

}  // namespace tolvan

#include "lines/ssh_link.h"

#include <fcntl.h>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "os/failure.h"
#include "os/socket_util.h"

namespace tolvan {

namespace {

constexpr int kFlushMs = 5000;
constexpr long long kRefusalLingerMs = 2000;  // a refused client's time to read the words
constexpr int kWindowWaitMs = 50;  // a full channel window: wait for the client's adjust
constexpr int kAuthMethods = SSH_AUTH_METHOD_NONE | SSH_AUTH_METHOD_PASSWORD;
constexpr size_t kShownName = 40;    // of a client's user or terminal name, in the node log
constexpr size_t kShownError = 120;  // of libssh's reason for a failed opening

void WriteKeyFile(const std::string& path, const char* text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  size_t size = std::strlen(text);
  bool ok = ::write(fd, text, size) == static_cast<ssize_t>(size) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    ::unlink(path.c_str());
    throw std::runtime_error("cannot write " + path);
  }
}

class SshLink : public LinkProtocol {
 public:
  SshLink(const std::string& hostKeyPath, int waitSeconds)
      : bind_(ssh_bind_new()), waitSeconds_(std::max(waitSeconds, 1)) {
    if (!bind_) throw std::runtime_error("libssh: no bind");
    if (ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_HOSTKEY, hostKeyPath.c_str()) != SSH_OK)
      throw std::runtime_error("libssh: cannot use the host key " + hostKeyPath);
  }
  ~SshLink() override {
    Close();
    ssh_bind_free(bind_);
  }

  bool Open(int fd, std::string_view) override {
    Close();
    peer_ = {};
    failure_.clear();
    session_ = ssh_new();
    if (!session_) {
      ::close(fd);
      failure_ = "no SSH session";
      return false;
    }
    // The broker hands over a client that has begun its opening; from here on the client
    // may wait for its own user (a host key to accept, PuTTY's "Press Return").
    long timeout = waitSeconds_;
    ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeout);
    // From here the session owns the descriptor and closes it.
    if (ssh_bind_accept_fd(bind_, session_, fd) != SSH_OK || !Opening()) {
      if (failure_.empty()) failure_ = Reason();
      Close();
      return false;
    }
    ssh_set_blocking(session_, 0);
    return true;
  }

  long Read(char* buffer, size_t max) override {
    if (!channel_) return -1;
    int n = ssh_channel_read_nonblocking(channel_, buffer, static_cast<uint32_t>(max), 0);
    if (n > 0) return n;
    if (n < 0 || ssh_channel_is_eof(channel_) || ssh_channel_is_closed(channel_)) return -1;
    return 0;
  }

  size_t Send(std::string_view bytes) override {
    if (!channel_ || ssh_channel_is_closed(channel_))
      throw CarrierLost("the SSH channel is closed");
    int n = ssh_channel_write(channel_, bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (n == SSH_ERROR) throw CarrierLost("the SSH connection broke");
    if (n < 0) n = 0;  // SSH_AGAIN: nothing taken this time
    if (n == 0) {
      pollfd p{ssh_get_fd(session_), POLLIN, 0};
      ::poll(&p, 1, kWindowWaitMs);
    }
    if (ssh_blocking_flush(session_, kFlushMs) == SSH_ERROR)
      throw CarrierLost("the SSH connection broke");
    return static_cast<size_t>(n);
  }

  void Close() override {
    EndChannel();
    if (session_) {
      if (!disconnectMessage_.empty())
        ssh_session_set_disconnect_message(session_, disconnectMessage_.c_str());
      ssh_disconnect(session_);
      ssh_free(session_);
      session_ = nullptr;
    }
  }

  LinePeer Peer() const override { return peer_; }
  std::string Failure() const override { return failure_; }

  // What the client is told when the connection ends, also when it never reached its shell
  // (a client slow with its prompts shows this rather than a bare goodbye).
  void SetDisconnectMessage(std::string message) { disconnectMessage_ = std::move(message); }

  // Ends the session channel; its end goes out whole, so the client sees the session end
  // rather than a connection cut.
  void EndChannel() {
    if (!channel_) return;
    ssh_set_blocking(session_, 1);
    ssh_channel_send_eof(channel_);
    ssh_channel_close(channel_);
    ssh_blocking_flush(session_, kFlushMs);
    ssh_channel_free(channel_);
    channel_ = nullptr;
  }

 private:
  // Key exchange, authentication, the session channel, its pty and the shell.
  bool Opening() {
    authenticated_ = false;
    shell_ = false;
    serverCallbacks_ = {};
    serverCallbacks_.userdata = this;
    serverCallbacks_.auth_none_function = [](ssh_session, const char* user, void* self) {
      return static_cast<SshLink*>(self)->LetIn(user);
    };
    serverCallbacks_.auth_password_function = [](ssh_session, const char* user, const char*,
                                                 void* self) {
      return static_cast<SshLink*>(self)->LetIn(user);
    };
    serverCallbacks_.channel_open_request_session_function = [](ssh_session, void* self) {
      return static_cast<SshLink*>(self)->OpenChannel();
    };
    ssh_callbacks_init(&serverCallbacks_);
    ssh_set_server_callbacks(session_, &serverCallbacks_);
    ssh_set_auth_methods(session_, kAuthMethods);
    if (ssh_handle_key_exchange(session_) != SSH_OK) {
      failure_ = "key exchange: " + Reason();
      return false;
    }

    ssh_event event = ssh_event_new();
    if (!event) return false;
    ssh_event_add_session(event, session_);
    // The log-in and the session may wait on the client's user (PuTTY's "Press Return").
    const long long deadline = MonotonicMs() + waitSeconds_ * 1000LL;
    bool broken = false;
    while (!shell_ && !broken) {
      long long left = deadline - MonotonicMs();
      if (left <= 0) break;
      broken = ssh_event_dopoll(event, static_cast<int>(left)) == SSH_ERROR;
    }
    ssh_event_remove_session(event, session_);
    ssh_event_free(event);
    if (broken)
      failure_ = std::string(authenticated_ ? "after log-in: " : "before log-in: ") +
                 Reason();
    else if (!shell_)
      failure_ = "no shell asked for within " + std::to_string(waitSeconds_) + " s";
    return shell_ && channel_;
  }

  int LetIn(const char* user) {
    peer_.userName = Printable(user ? user : "");
    authenticated_ = true;
    return SSH_AUTH_SUCCESS;
  }

  ssh_channel OpenChannel() {
    if (!authenticated_ || channel_) return nullptr;
    channel_ = ssh_channel_new(session_);
    if (!channel_) return nullptr;
    channelCallbacks_ = {};
    channelCallbacks_.userdata = this;
    channelCallbacks_.channel_pty_request_function = [](ssh_session, ssh_channel, const char* term,
                                                        int width, int height, int, int,
                                                        void* self) {
      auto* link = static_cast<SshLink*>(self);
      link->peer_.terminalType = Printable(term ? term : "");
      link->peer_.columns = width;
      link->peer_.rows = height;
      return 0;
    };
    channelCallbacks_.channel_pty_window_change_function = [](ssh_session, ssh_channel, int width,
                                                              int height, int, int, void* self) {
      auto* link = static_cast<SshLink*>(self);
      link->peer_.columns = width;
      link->peer_.rows = height;
      return 0;
    };
    channelCallbacks_.channel_env_request_function = [](ssh_session, ssh_channel, const char*,
                                                        const char*, void*) { return 0; };
    channelCallbacks_.channel_shell_request_function = [](ssh_session, ssh_channel, void* self) {
      static_cast<SshLink*>(self)->shell_ = true;
      return 0;
    };
    // No exec, subsystem (sftp) or forwarding: this server only gives the board.
    ssh_callbacks_init(&channelCallbacks_);
    ssh_set_channel_callbacks(channel_, &channelCallbacks_);
    return channel_;
  }

  // Names from the client go into the node log: printable ASCII, cut short.
  static std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text)
      if (c > ' ' && c < 0x7F && out.size() < kShownName) out += c;
    return out;
  }

  // libssh's reason for a failure, for the broker's log: one line, cut short.
  std::string Reason() const {
    std::string out;
    for (const char* c = ssh_get_error(session_); c && *c && out.size() < kShownError; ++c)
      out += *c >= ' ' && *c < 0x7F ? *c : ' ';
    return out;
  }

  ssh_bind bind_;
  int waitSeconds_;
  ssh_session session_ = nullptr;
  ssh_channel channel_ = nullptr;
  ssh_server_callbacks_struct serverCallbacks_{};
  ssh_channel_callbacks_struct channelCallbacks_{};
  bool authenticated_ = false;
  bool shell_ = false;
  LinePeer peer_;
  std::string failure_;
  std::string disconnectMessage_;
};

}  // namespace

void EnsureSshHostKey(const std::string& path) {
  if (::access(path.c_str(), F_OK) == 0) return;
  ssh_key key = nullptr;
  if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) != SSH_OK)
    throw std::runtime_error("libssh: cannot make an Ed25519 key");
  char* text = nullptr;
  int rc = ssh_pki_export_privkey_base64(key, nullptr, nullptr, nullptr, &text);
  ssh_key_free(key);
  if (rc != SSH_OK) throw std::runtime_error("libssh: cannot write the host key");
  // Written aside and linked into place: the key appears whole, and a node that starts at
  // the same moment keeps the key that got there first.
  std::string temp = path + ".new." + std::to_string(::getpid());
  try {
    WriteKeyFile(temp, text);
  } catch (...) {
    ssh_string_free_char(text);
    throw;
  }
  ssh_string_free_char(text);
  int linked = ::link(temp.c_str(), path.c_str());
  int error = errno;
  ::unlink(temp.c_str());
  if (linked != 0 && error != EEXIST)
    throw std::runtime_error("cannot store the host key " + path + ": " + std::strerror(error));
}

void RefuseSshClient(int fd, const std::string& hostKeyPath, const std::string& message,
                     int limitSeconds) {
  // libssh closes its descriptor when it is done; this one stays, to wait for the client.
  const int kept = ::dup(fd);
  // The client gets as far as a caller does, so that every client shows the words: they
  // are the session's only output. Then the client hangs up first: closing under it could
  // cut the words off.
  SshLink link(hostKeyPath, limitSeconds);
  link.SetDisconnectMessage(message);
  if (link.Open(fd, "")) {
    try {
      link.Send(message + "\r\n");
    } catch (const CarrierLost&) {
    }
    link.EndChannel();
    char buffer[4096];
    const long long deadline = MonotonicMs() + kRefusalLingerMs;
    for (long long left; kept >= 0 && (left = deadline - MonotonicMs()) > 0;) {
      pollfd p{kept, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0 || ReadSome(kept, buffer, sizeof buffer) < 0)
        break;
    }
  }
  link.Close();
  if (kept >= 0) ::close(kept);
}

std::unique_ptr<LinkProtocol> MakeSshLink(const std::string& hostKeyPath, int waitSeconds) {
  EnsureSshHostKey(hostKeyPath);
  return std::make_unique<SshLink>(hostKeyPath, waitSeconds);
}

}  // namespace tolvan

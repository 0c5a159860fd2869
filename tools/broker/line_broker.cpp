#include "broker/line_broker.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <list>
#include <sstream>
#include <system_error>

#include "data/logon_failures.h"
#include "lines/call_handover.h"
#include "lines/caller_addresses.h"
#include "lines/http_request.h"
#include "lines/ssh_link.h"
#include "lines/web_page.h"
#include "os/failure.h"
#include "os/log_stamp.h"
#include "os/socket_util.h"

namespace tolvan {

namespace {

constexpr int kListenBacklog = 512;     // a burst of callers waits here, not at the door
constexpr long long kFirstBytesMs = 10000;  // an SSH client starts its opening within this
constexpr long long kHeadMs = 5000;         // a browser sends its request head within this
constexpr long long kAnswerMs = 5000;       // and takes the answer within this
constexpr long long kLingerMs = 200;        // a refused caller's time to read the refusal
constexpr int kMaxOpenPerAddress = 16;      // connections of one address read at once
constexpr int kMaxRefusers = 16;            // SSH clients being told "busy" at once
constexpr int kRefuseSeconds = 10;

struct Listener {
  const BrokerLine* line;
  int fd;
};

struct NodeEntry {
  int fd = -1;
  std::string id;
  std::string line;
  bool idle = false;
  std::string address;  // whose call the node holds
  long long idleSince = 0;
  bool seenReady = false;  // logged once per connection: the node (re)joined
};

enum class Stage { FirstBytes, Head, Answer, Linger };

struct Pending {
  int fd = -1;
  const BrokerLine* line = nullptr;
  std::string address;
  Stage stage = Stage::FirstBytes;
  std::string in;
  std::string out;
  long long deadline = 0;
};

class Broker {
 public:
  explicit Broker(const BrokerOptions& options) : options_(options) {
    for (const BrokerLine& line : options_.lines) {
      try {
        listeners_.push_back({&line, ListenTcp(ParseTcpAddress(line.address), kListenBacklog)});
      } catch (const std::invalid_argument& e) {
        throw std::system_error(EINVAL, std::generic_category(), line.value + ": " + e.what());
      }
    }
    socketFd_ = ListenBroker(options_.socketPath);
    if (!options_.logPath.empty())
      logFd_ = ::open(options_.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }

  ~Broker() {
    for (const Listener& l : listeners_) ::close(l.fd);
    for (const NodeEntry& n : nodes_) ::close(n.fd);
    for (const Pending& p : pending_) ::close(p.fd);
    if (socketFd_ >= 0) ::close(socketFd_);
    if (logFd_ >= 0) ::close(logFd_);
    for (pid_t pid : refusers_) ::waitpid(pid, nullptr, 0);
  }

  void Run(int stopFd) {
    for (const Listener& l : listeners_) Log("listening: " + l.line->value);
    for (;;) {
      Reap();
      std::vector<pollfd> fds;
      if (stopFd >= 0) fds.push_back({stopFd, POLLIN, 0});
      const size_t listenAt = fds.size();
      for (const Listener& l : listeners_) fds.push_back({l.fd, POLLIN, 0});
      const size_t socketAt = fds.size();
      fds.push_back({socketFd_, POLLIN, 0});
      const size_t nodesAt = fds.size();
      for (const NodeEntry& n : nodes_) fds.push_back({n.fd, POLLIN, 0});
      const size_t pendingAt = fds.size();
      // Connections added while serving these wait for the next round.
      const size_t pendingCount = pending_.size();
      for (const Pending& p : pending_)
        fds.push_back({p.fd, static_cast<short>(p.stage == Stage::Answer ? POLLOUT : POLLIN), 0});

      if (::poll(fds.data(), fds.size(), WaitMs()) < 0 && errno != EINTR)
        throw std::system_error(errno, std::generic_category(), "poll");
      if (stopFd >= 0 && fds[0].revents) return;

      // Nodes first: a node that just became free takes the callers accepted below.
      size_t i = nodesAt;
      for (auto it = nodes_.begin(); it != nodes_.end(); ++i) {
        if (fds[i].revents && !ServeNode(*it)) {
          ::close(it->fd);
          it = nodes_.erase(it);
        } else {
          ++it;
        }
      }
      if (fds[socketAt].revents) AcceptNodes();
      i = pendingAt;
      const long long now = MonotonicMs();
      auto it = pending_.begin();
      for (size_t k = 0; k < pendingCount; ++k, ++i) {
        bool keep = fds[i].revents ? Serve(*it, fds[i].revents) : now < it->deadline;
        if (!keep && it->fd >= 0) ::close(it->fd);
        it = keep ? std::next(it) : pending_.erase(it);
      }
      for (size_t l = 0; l < listeners_.size(); ++l)
        if (fds[listenAt + l].revents) AcceptCallers(listeners_[l]);
    }
  }

 private:
  int WaitMs() const {
    long long wait = refusers_.empty() ? LLONG_MAX : 1000;
    const long long now = MonotonicMs();
    for (const Pending& p : pending_) wait = std::min(wait, p.deadline - now);
    if (wait == LLONG_MAX) return -1;
    return static_cast<int>(std::clamp<long long>(wait, 0, INT_MAX));
  }

  void Log(const std::string& text) {
    std::string line = tolvan::LogStamp() + " " + text + "\n";
    if (logFd_ >= 0 && ::write(logFd_, line.data(), line.size()) < 0) {
      // the log is a courtesy; the calls go on without it
    }
    if (options_.logToStderr) std::fputs(line.c_str(), stderr);
  }

  void Reap() {
    refusers_.erase(std::remove_if(refusers_.begin(), refusers_.end(),
                                   [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                    refusers_.end());
  }

  bool Limited() const { return options_.maxCallsPerAddress > 0; }

  // Calls the address holds: on the nodes, and SSH clients on their way to one.
  int CallsFrom(const std::string& address) const {
    int calls = 0;
    for (const NodeEntry& n : nodes_) calls += !n.idle && n.address == address;
    for (const Pending& p : pending_) calls += p.stage == Stage::FirstBytes && p.address == address;
    return calls;
  }

  int OpenFrom(const std::string& address) const {
    int open = 0;
    for (const Pending& p : pending_) open += p.address == address;
    return open;
  }

  bool AtLimit(const std::string& address) const {
    return Limited() && CallsFrom(address) >= options_.maxCallsPerAddress;
  }

  NodeEntry* IdleNode(const BrokerLine& line) {
    NodeEntry* best = nullptr;
    for (NodeEntry& n : nodes_)
      if (n.idle && n.line == line.value && (!best || n.idleSince < best->idleSince)) best = &n;
    return best;
  }

  void AcceptNodes() {
    for (;;) {
      int fd = ::accept4(socketFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      NodeEntry node;
      node.fd = fd;
      nodes_.push_back(node);
    }
  }

  // False when the node has gone.
  bool ServeNode(NodeEntry& node) {
    for (;;) {
      Message message = ReceiveMessage(node.fd);
      if (message.none) return true;
      if (message.gone) {
        if (!node.id.empty()) Log("node " + node.id + " left");
        return false;
      }
      size_t end = message.text.find('\n');
      std::istringstream words(message.text.substr(0, end));
      std::string verb;
      words >> verb;
      if (verb == "node") {
        std::string id, line, state, address;
        words >> id >> line >> state >> address;
        node.id = id;
        node.line = line;
        bool idle = state == "idle";
        if (idle && !node.seenReady) Log("node " + id + " ready on " + line);
        node.seenReady = node.seenReady || idle;
        if (idle && !node.idle) node.idleSince = MonotonicMs();
        node.idle = idle;
        node.address = idle ? "" : address;
      } else if (verb == "back" && message.fd >= 0) {
        // The node stopped waiting just as its call came: another node gets it.
        std::string kind, address;
        words >> kind >> address;
        node.idle = false;
        const BrokerLine* line = LineOf(node.line);
        std::string early = end == std::string::npos ? "" : message.text.substr(end + 1);
        if (line)
          Dispatch(message.fd, *line, address, early);
        else
          ::close(message.fd);
      } else if (message.fd >= 0) {
        ::close(message.fd);
      }
    }
  }

  const BrokerLine* LineOf(const std::string& value) const {
    for (const BrokerLine& line : options_.lines)
      if (line.value == value) return &line;
    return nullptr;
  }

  void AcceptCallers(const Listener& listener) {
    for (;;) {
      int fd = AcceptTcp(listener.fd);
      if (fd < 0) return;
      Arrive(fd, *listener.line, PeerAddress(fd));
    }
  }

  // An address the nodes shut out after its failed log-ons rings no node until its time is up.
  bool ShutOut(const std::string& address) const {
    if (options_.logonFailuresPath.empty()) return false;
    try {
      return LogonRefused(options_.logonFailuresPath, "", address, std::time(nullptr)) ==
             LogonRefusal::Address;
    } catch (const std::exception&) {
      return false;
    }
  }

  void Arrive(int fd, const BrokerLine& line, const std::string& address) {
    if (ShutOut(address)) {
      Log(line.kind + " " + address + ": shut out after failed log-ons");
      if (line.kind == "web") return Answer(fd, line, address, ErrorResponse("429 Too Many Requests"));
      return Refuse(fd, line, address, kShutOut);
    }
    if (line.kind == "web") {
      if (AtLimit(address)) return Answer(fd, line, address, ErrorResponse("429 Too Many Requests"));
      if (OpenFrom(address) >= kMaxOpenPerAddress) {
        ::close(fd);
        return;
      }
      pending_.push_back({fd, &line, address, Stage::Head, "", "", MonotonicMs() + kHeadMs});
      return;
    }
    if (AtLimit(address)) {
      Log(line.kind + " " + address + ": too many calls from the address");
      return Refuse(fd, line, address, kTooManyCalls);
    }
    // An SSH client is handed on once it has begun its opening: a silent one holds no node.
    if (line.kind == "ssh" && IdleNode(line)) {
      pending_.push_back({fd, &line, address, Stage::FirstBytes, "", "", MonotonicMs() + kFirstBytesMs});
      return;
    }
    Dispatch(fd, line, address, "");
  }

  // Hands the call to the node of its line that has waited longest, or tells the caller
  // that every line is busy. The connection is the node's (or gone) afterwards.
  void Dispatch(int fd, const BrokerLine& line, const std::string& address,
                const std::string& early) {
    while (NodeEntry* node = IdleNode(line)) {
      if (SendMessage(node->fd, "call " + line.kind + " " + address + "\n" + early, fd)) {
        node->idle = false;
        node->address = address;
        Log(line.kind + " " + address + ": to node " + node->id);
        ::close(fd);
        return;
      }
      node->idle = false;  // stuck or gone: it is dropped when its socket says so
    }
    Log(line.kind + " " + address + ": every line busy");
    if (line.kind == "web")
      Answer(fd, line, address, ErrorResponse("503 Service Unavailable"));
    else
      Refuse(fd, line, address, kAllBusy);
  }

  void Refuse(int fd, const BrokerLine& line, const std::string& address, const char* text) {
    if (line.kind != "ssh") return Answer(fd, line, address, std::string(text) + "\r\n");
    if (static_cast<int>(refusers_.size()) >= kMaxRefusers || options_.sshHostKeyPath.empty()) {
      ::close(fd);
      return;
    }
    // The key exchange takes a while and may wait on the client: a child does it.
    pid_t pid = ::fork();
    if (pid == 0) {
      RefuseSshClient(fd, options_.sshHostKeyPath, text, kRefuseSeconds);
      _exit(0);
    }
    if (pid > 0) refusers_.push_back(pid);
    ::close(fd);
  }

  // Sends `response` and closes, after the caller has had a moment to read it.
  void Answer(int fd, const BrokerLine& line, const std::string& address, std::string response) {
    pending_.push_back({fd, &line, address, Stage::Answer, "", std::move(response),
                        MonotonicMs() + kAnswerMs});
  }

  // False when the connection is done with (and to be closed, unless handed on).
  bool Serve(Pending& p, short revents) {
    switch (p.stage) {
      case Stage::FirstBytes:
        Dispatch(p.fd, *p.line, p.address, "");
        p.fd = -1;
        return false;
      case Stage::Head:
        return ReadHead(p);
      case Stage::Answer:
        try {
          p.out.erase(0, SendSome(p.fd, p.out));
        } catch (const CarrierLost&) {
          return false;
        }
        if (!p.out.empty()) return !(revents & (POLLERR | POLLHUP));
        ::shutdown(p.fd, SHUT_WR);
        p.stage = Stage::Linger;
        p.deadline = MonotonicMs() + kLingerMs;
        return true;
      case Stage::Linger: {
        char buffer[4096];
        return ReadSome(p.fd, buffer, sizeof buffer) >= 0;
      }
    }
    return false;
  }

  bool ReadHead(Pending& p) {
    char buffer[4096];
    long n = ReadSome(p.fd, buffer, sizeof buffer);
    if (n < 0) return false;
    p.in.append(buffer, static_cast<size_t>(n));
    size_t end = RequestHeadEnd(p.in);
    if ((end == std::string::npos && p.in.size() > kMaxRequestHead) ||
        (end != std::string::npos && end > kMaxRequestHead + 4)) {
      StartAnswer(p, ErrorResponse("431 Request Header Fields Too Large"));
      return true;
    }
    if (end == std::string::npos) return true;
    std::optional<HttpRequest> request = ParseHttpRequest(std::string_view(p.in).substr(0, end - 2));
    if (request && IsWebSocketUpgrade(*request) && request->path == "/ws") {
      if (AtLimit(p.address)) {
        Log("web " + p.address + ": too many calls from the address");
        StartAnswer(p, ErrorResponse("429 Too Many Requests"));
        return true;
      }
      Dispatch(p.fd, *p.line, p.address, p.in);
      p.fd = -1;
      return false;
    }
    StartAnswer(p, PageResponse(request ? &*request : nullptr, options_.page));
    return true;
  }

  void StartAnswer(Pending& p, std::string response) {
    p.stage = Stage::Answer;
    p.out = std::move(response);
    p.deadline = MonotonicMs() + kAnswerMs;
  }

  const BrokerOptions& options_;
  std::vector<Listener> listeners_;
  int socketFd_ = -1;
  int logFd_ = -1;
  std::list<NodeEntry> nodes_;
  std::list<Pending> pending_;
  std::vector<pid_t> refusers_;
};

}  // namespace

void RunLineBroker(const BrokerOptions& options, int stopFd) {
  Broker broker(options);
  broker.Run(stopFd);
}

}  // namespace tolvan

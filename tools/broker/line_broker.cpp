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

#include "broker/web_opening.h"
#include "data/logon_failures.h"
#include "lines/call_handover.h"
#include "lines/caller_addresses.h"
#include "lines/ssh_link.h"
#include "lines/web_page.h"
#include "os/failure.h"
#include "os/log_stamp.h"
#include "os/socket_util.h"
#include "text/log_text.h"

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
constexpr long long kSilentCallMs = 10000;  // a call that never sent a byte, ended for a new caller
constexpr long long kDropWaitMs = 2000;     // that caller's wait for the silent call's node
constexpr long long kAcceptPauseMs = 100;   // accepting rests after running out of descriptors
constexpr long long kProxyHeaderMs = 5000;  // a proxy names its caller as it connects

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
  long long busySince = 0;  // when the node took the call it holds
  bool silent = false;      // its caller has not sent a byte yet
  bool dropAsked = false;   // asked to end that call for a new caller
  bool seen = false;        // logged once per connection: the node (re)joined
};

// Proxy: a connection from a proxy, whose header names the caller. Waiting: a caller for the
// node of a silent call that is being ended.
enum class Stage { Proxy, FirstBytes, Head, Waiting, Answer, Linger };

struct Pending {
  int fd = -1;
  const BrokerLine* line = nullptr;
  std::string address;
  Stage stage = Stage::FirstBytes;
  std::string in;
  std::string out;
  long long deadline = 0;
  long long since = 0;  // when the connection came
};

// Descriptors the process has run out of: accepting again at once would only spin.
bool OutOfDescriptors(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// What the client did before sending anything: nothing yet (0), closed (-1), or it sent (1).
int FirstByte(int fd) {
  char byte;
  ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) return 1;
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
  return -1;
}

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
      const bool accepting = MonotonicMs() >= acceptPausedUntil_;
      for (const Listener& l : listeners_) fds.push_back({accepting ? l.fd : -1, POLLIN, 0});
      const size_t socketAt = fds.size();
      fds.push_back({socketFd_, POLLIN, 0});
      const size_t nodesAt = fds.size();
      for (const NodeEntry& n : nodes_) fds.push_back({n.fd, POLLIN, 0});
      const size_t pendingAt = fds.size();
      // Connections added while serving these wait for the next round.
      const size_t pendingCount = pending_.size();
      for (const Pending& p : pending_) fds.push_back({p.fd, Events(p.stage), 0});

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
        bool keep = fds[i].revents ? Serve(*it, fds[i].revents)
                                   : now < it->deadline || Expire(*it);
        if (!keep && it->fd >= 0) ::close(it->fd);
        it = keep ? std::next(it) : pending_.erase(it);
      }
      ServeWaiting();
      for (size_t l = 0; l < listeners_.size(); ++l)
        if (fds[listenAt + l].revents) AcceptCallers(listeners_[l]);
    }
  }

 private:
  static short Events(Stage stage) {
    if (stage == Stage::Answer) return POLLOUT;
    return stage == Stage::Waiting ? POLLRDHUP : POLLIN;
  }

  int WaitMs() const {
    long long wait = refusers_.empty() ? LLONG_MAX : 1000;
    const long long now = MonotonicMs();
    if (now < acceptPausedUntil_) wait = acceptPausedUntil_ - now;
    for (const Pending& p : pending_) wait = std::min(wait, p.deadline - now);
    if (wait == LLONG_MAX) return -1;
    return static_cast<int>(std::clamp<long long>(wait, 0, INT_MAX));
  }

  void Log(const std::string& text) {
    std::string line = tolvan::LogStamp() + " " + VisibleControls(text) + "\n";
    if (logFd_ >= 0 && ::write(logFd_, line.data(), line.size()) < 0) {
      // the log is a courtesy; the calls go on without it
    }
    if (options_.logToStderr) std::fputs(line.c_str(), stderr);
  }

  void LogCaller(const BrokerLine& line, const std::string& address, const std::string& what) {
    Log(line.kind + " " + address + ": " + what);
  }

  void Reap() {
    refusers_.erase(std::remove_if(refusers_.begin(), refusers_.end(),
                                   [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                    refusers_.end());
  }

  bool Limited() const { return options_.maxCallsPerAddress > 0; }

  // Calls the address holds: on the nodes, and callers on their way to one.
  int CallsFrom(const std::string& address) const {
    int calls = 0;
    for (const NodeEntry& n : nodes_) calls += !n.idle && n.address == address;
    for (const Pending& p : pending_)
      calls += (p.stage == Stage::FirstBytes || p.stage == Stage::Waiting) && p.address == address;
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

  // Only the board's own user may register: the socket's folder keeps others out, and this
  // holds even where it does not.
  void AcceptNodes() {
    for (;;) {
      int fd = ::accept4(socketFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      const std::optional<ucred> peer = PeerCredentials(fd);
      if (!peer || peer->uid != ::geteuid()) {
        Log("refused a node of another user (" + (peer ? std::to_string(peer->uid) : "unknown") +
            ") on " + options_.socketPath);
        ::close(fd);
        continue;
      }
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
        NodeState(node, words);
      } else if (verb == "failed") {
        std::string kind, address, reason;
        words >> kind >> address;
        std::getline(words, reason);
        Log(kind + " " + address + ": opening failed on node " + node.id + ":" +
            VisibleControls(reason));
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

  // "node ID LINE idle", or "node ID LINE busy [ADDRESS [silent]]".
  void NodeState(NodeEntry& node, std::istringstream& words) {
    std::string id, line, state, address, silent;
    words >> id >> line >> state >> address >> silent;
    const bool idle = state == "idle";
    const long long now = MonotonicMs();
    node.id = id;
    node.line = line;
    if (!node.seen && !idle && !address.empty())
      Log("node " + id + " on " + line + " is in a call from " + address);
    if (idle && !node.idle) Log("node " + id + " ready on " + line);
    node.seen = true;
    if (idle && !node.idle) node.idleSince = now;
    if (!idle && (node.idle || address != node.address)) {
      node.busySince = now;
      node.dropAsked = false;
    }
    node.idle = idle;
    node.address = idle ? "" : address;
    node.silent = !idle && silent == "silent";
  }

  const BrokerLine* LineOf(const std::string& value) const {
    for (const BrokerLine& line : options_.lines)
      if (line.value == value) return &line;
    return nullptr;
  }

  void AcceptCallers(const Listener& listener) {
    for (;;) {
      int fd = AcceptTcp(listener.fd);
      if (fd >= 0) {
        const std::string address = PeerAddress(fd);
        if (FromProxy(options_.proxyFronts, listener.line->value, address)) {
          const long long now = MonotonicMs();
          pending_.push_back({fd, listener.line, address, Stage::Proxy, "", "",
                              now + kProxyHeaderMs, now});
        } else {
          Arrive(fd, *listener.line, address);
        }
        continue;
      }
      if (OutOfDescriptors(errno)) {
        // The listening socket stays readable: rest a moment, and make room meanwhile.
        if (!acceptPaused_) Log("out of descriptors: accepting rests");
        acceptPaused_ = true;
        acceptPausedUntil_ = MonotonicMs() + kAcceptPauseMs;
        MakeRoom(true);
      } else {
        acceptPaused_ = false;
      }
      return;
    }
  }

  // The proxy's header names the caller, who then arrives as if directly; a connection
  // from the proxy without one is closed. A header that names nobody (the proxy's own
  // check, or a caller it could not tell) leaves the proxy's address.
  bool ReadProxy(Pending& p) {
    const ProxyHeader header = ReadProxyHeader(p.fd, p.in);
    if (header.state == ProxyHeader::Incomplete) return true;
    if (header.state == ProxyHeader::Invalid) {
      Log(p.line->kind + " " + p.address + ": no PROXY header from the proxy");
      return false;
    }
    Arrive(p.fd, *p.line, header.caller.empty() ? p.address : header.caller);
    p.fd = -1;
    return false;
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

  // How readily a held connection is closed to make room: silent openings first, then
  // refusals on their way out, then openings that have begun. Callers waiting for a node
  // are calls and stay.
  static int Expendability(const Pending& p) {
    switch (p.stage) {
      case Stage::FirstBytes:
        return 3;
      case Stage::Proxy:  // a proxy's silent connection is as silent as any
        return p.in.empty() ? 3 : 1;
      case Stage::Head:
        return p.in.empty() ? 3 : 1;
      case Stage::Answer:
      case Stage::Linger:
        return 2;
      case Stage::Waiting:
        return 0;
    }
    return 0;
  }

  // Closes the oldest of the most expendable held connections when the cap is reached (or
  // `now`, after running out of descriptors). False when none could go.
  bool MakeRoom(bool now = false) {
    if (!now && static_cast<int>(pending_.size()) < std::max(options_.maxPendingConnections, 1))
      return true;
    auto victim = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      const int rank = Expendability(*it);
      if (rank == 0) continue;
      if (victim == pending_.end() || rank > Expendability(*victim) ||
          (rank == Expendability(*victim) && it->since < victim->since))
        victim = it;
    }
    if (victim == pending_.end()) return false;
    if (Expendability(*victim) != 2)
      LogCaller(*victim->line, victim->address, "closed to make room for newer connections");
    ::close(victim->fd);
    pending_.erase(victim);
    return true;
  }

  void Hold(int fd, const BrokerLine& line, const std::string& address, Stage stage,
            long long ms, std::string in = "", std::string out = "") {
    const long long now = MonotonicMs();
    pending_.push_back({fd, &line, address, stage, std::move(in), std::move(out), now + ms, now});
  }

  void Arrive(int fd, const BrokerLine& line, const std::string& address) {
    if (!MakeRoom()) {
      LogCaller(line, address, "closed: every held connection is a caller waiting");
      ::close(fd);
      return;
    }
    if (ShutOut(address)) {
      LogCaller(line, address, "shut out after failed log-ons");
      if (line.kind == "web") return Answer(fd, line, address, ErrorResponse("429 Too Many Requests"));
      return Refuse(fd, line, address, kShutOut);
    }
    // The page is no call: only its WebSocket counts against the address.
    if (line.kind == "web") {
      if (OpenFrom(address) >= kMaxOpenPerAddress) {
        LogCaller(line, address, "closed: too many connections being read from the address");
        ::close(fd);
        return;
      }
      return Hold(fd, line, address, Stage::Head, kHeadMs);
    }
    if (AtLimit(address)) {
      LogCaller(line, address, "too many calls from the address");
      return Refuse(fd, line, address, kTooManyCalls);
    }
    // An SSH client is handed on once it has begun its opening: a silent one holds no node.
    if (line.kind == "ssh" && IdleNode(line))
      return Hold(fd, line, address, Stage::FirstBytes, kFirstBytesMs);
    Dispatch(fd, line, address, "");
  }

  // Hands the call to the node of its line that has waited longest, or frees a node held by
  // a silent call for it, or tells the caller that every line is busy. The connection is the
  // node's (or held, or gone) afterwards.
  void Dispatch(int fd, const BrokerLine& line, const std::string& address,
                const std::string& early) {
    while (NodeEntry* node = IdleNode(line)) {
      if (SendMessage(node->fd, "call " + line.kind + " " + address + "\n" + early, fd)) {
        node->idle = false;
        node->address = address;
        node->busySince = MonotonicMs();
        node->silent = false;
        node->dropAsked = false;
        LogCaller(line, address, "to node " + node->id);
        ::close(fd);
        return;
      }
      node->idle = false;  // stuck or gone: it is dropped when its socket says so
    }
    if (EndSilentCall(line)) return Hold(fd, line, address, Stage::Waiting, kDropWaitMs, early);
    Busy(fd, line, address);
  }

  void Busy(int fd, const BrokerLine& line, const std::string& address) {
    LogCaller(line, address, "every line busy");
    if (line.kind == "web")
      Answer(fd, line, address, ErrorResponse("503 Service Unavailable"));
    else
      Refuse(fd, line, address, kAllBusy);
  }

  // Asks the node of the line's longest silent call (one whose caller never sent a byte for
  // kSilentCallMs) to end it. False when there is none.
  bool EndSilentCall(const BrokerLine& line) {
    const long long now = MonotonicMs();
    NodeEntry* oldest = nullptr;
    for (NodeEntry& n : nodes_)
      if (!n.idle && n.line == line.value && n.silent && !n.dropAsked &&
          now - n.busySince >= kSilentCallMs && (!oldest || n.busySince < oldest->busySince))
        oldest = &n;
    if (!oldest || !SendMessage(oldest->fd, "drop")) return false;
    oldest->dropAsked = true;
    LogCaller(line, oldest->address,
              "silent for " + std::to_string((now - oldest->busySince) / 1000) +
                  " s on node " + oldest->id + ": ended for a caller who found every line busy");
    return true;
  }

  // Callers waiting for a freed node take it as soon as it is free.
  void ServeWaiting() {
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->stage == Stage::Waiting && IdleNode(*it->line)) {
        Dispatch(it->fd, *it->line, it->address, it->in);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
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
      // The child keeps only its own caller: the others' connections must close when the
      // broker closes them.
      if (::dup2(fd, 3) == 3) ::close_range(4, ~0U, 0);
      RefuseSshClient(3, options_.sshHostKeyPath, text, kRefuseSeconds);
      _exit(0);
    }
    if (pid > 0) refusers_.push_back(pid);
    ::close(fd);
  }

  // Sends `response` and closes, after the caller has had a moment to read it.
  void Answer(int fd, const BrokerLine& line, const std::string& address, std::string response) {
    Hold(fd, line, address, Stage::Answer, kAnswerMs, "", std::move(response));
  }

  // A held connection whose time is up. False when it is done with.
  bool Expire(Pending& p) {
    if (p.stage == Stage::FirstBytes)
      LogCaller(*p.line, p.address, "closed: no opening within " + std::to_string(kFirstBytesMs / 1000) + " s");
    if (p.stage == Stage::Head)
      LogCaller(*p.line, p.address, "closed: no request within " + std::to_string(kHeadMs / 1000) + " s");
    if (p.stage == Stage::Waiting) {
      Busy(p.fd, *p.line, p.address);
      p.fd = -1;
    }
    return false;
  }

  // False when the connection is done with (and to be closed, unless handed on).
  bool Serve(Pending& p, short revents) {
    switch (p.stage) {
      case Stage::Proxy:
        return ReadProxy(p);
      case Stage::FirstBytes:
        if (FirstByte(p.fd) < 0) {
          LogCaller(*p.line, p.address, "closed before its opening");
          return false;
        }
        Dispatch(p.fd, *p.line, p.address, "");
        p.fd = -1;
        return false;
      case Stage::Head:
        return ReadHead(p);
      case Stage::Waiting:
        return !(revents & (POLLRDHUP | POLLHUP | POLLERR));  // or the caller has gone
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
    if (n < 0) {
      LogCaller(*p.line, p.address, p.in.empty() ? "closed before its request" : "closed in its request");
      return false;
    }
    p.in.append(buffer, static_cast<size_t>(n));
    HeadState head = JudgeWebHead(p.in, options_.page);
    if (head.waiting) return true;
    WebOpening& opening = head.opening;
    if (opening.call && AtLimit(p.address)) {
      LogCaller(*p.line, p.address, "429 Too Many Requests: too many calls from the address");
      StartAnswer(p, ErrorResponse("429 Too Many Requests"));
      return true;
    }
    if (opening.call) {
      Dispatch(p.fd, *p.line, p.address, p.in);
      p.fd = -1;
      return false;
    }
    if (!opening.refusal.empty()) LogCaller(*p.line, p.address, opening.refusal);
    StartAnswer(p, std::move(opening.response));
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
  long long acceptPausedUntil_ = 0;
  bool acceptPaused_ = false;  // logged once per shortage
};

}  // namespace

void RunLineBroker(const BrokerOptions& options, int stopFd) {
  Broker broker(options);
  broker.Run(stopFd);
}

}  // namespace tolvan

#pragma once
// A node's end of the line broker's socket: the node states whether its line can take a
// call (and, while it cannot, whose call it holds), and takes the calls handed to it. A
// broker that goes away is looked for again; the node keeps its caller meanwhile.
#include <optional>
#include <string>

namespace tolvan {

struct HandedCall {
  int fd = -1;          // the caller's connection, owned by the taker
  std::string kind;     // telnet, raw, rlogin, ssh, web
  std::string address;  // the caller's address
  std::string early;    // bytes the broker already read from the connection (a request head)
};

class BrokerLink {
 public:
  // `line` is the port map value the node serves ("telnet:127.0.0.1:2323").
  BrokerLink(std::string socketPath, std::string nodeId, std::string line);
  ~BrokerLink();
  BrokerLink(const BrokerLink&) = delete;
  BrokerLink& operator=(const BrokerLink&) = delete;

  // Tells the broker the node's state, connecting first when needed (at most every
  // kRetryMs); repeated states are not sent again. `silent`: the caller has not sent a byte
  // yet, so the broker may end the call for a caller who finds every node busy.
  void Report(bool ready, const std::string& callerAddress, bool silent = false);
  // Tells the broker why a call handed over never became one (its opening failed), for its log.
  void ReportFailedOpening(const HandedCall& call, const std::string& reason);
  // A call handed over, if one waits.
  std::optional<HandedCall> Take();
  // Hands a call the node cannot take back to the broker (or closes it without a broker).
  void GiveBack(const HandedCall& call);
  // Whether the broker asked (since the last look) to end a silent call.
  bool TakeDropRequest();

  int Fd() const { return fd_; }
  bool Connected() const { return fd_ >= 0; }
  // Without the broker: milliseconds until Report may try to reach it again.
  long long RetryInMs() const;

  static constexpr int kRetryMs = 500;

 private:
  void Disconnect();

  std::string path_;
  std::string nodeId_;
  std::string line_;
  int fd_ = -1;
  long long lastTryMs_ = -kRetryMs;
  std::string lastSent_;
  bool dropAsked_ = false;
};

}  // namespace tolvan

#pragma once
// The line broker: owns the listening sockets of a board's network lines, accepts every
// connection, keeps the per-address limit and the failed log-ons' lockout, answers web page requests, and hands each call
// to a node of its line that waits for one, over the Unix socket in the board's home. With
// no node free the caller is told so at once. The nodes keep their callers' connections, so
// the broker may stop and start again without ending a call.
#include <string>
#include <vector>

#include "broker/broker_lines.h"
#include "lines/web_link.h"

namespace tolvan {

struct BrokerOptions {
  std::vector<BrokerLine> lines;
  std::string socketPath;       // where the nodes find the broker
  std::string logPath;          // the broker's log; empty: none
  bool logToStderr = true;      // each log line also on standard error (for the journal)
  int maxCallsPerAddress = 0;   // 0: any
  int maxPendingConnections = 512;  // connections held before a node has them (openings being
                                    // read, refusals being told); the oldest silent go first
  std::string sshHostKeyPath;   // for telling an SSH client why it is turned away
  std::string logonFailuresPath;  // the nodes' failed log-ons; an address shut out is refused
  WebPageOptions page;
};

// Texts the broker gives a caller it cannot serve.
inline constexpr const char* kAllBusy = "All lines are busy, please call again later";
inline constexpr const char* kTooManyCalls = "Too many calls from your address, try again later";
inline constexpr const char* kShutOut =
    "Too many failed log-ons from your address, try again in 15 minutes";

// Listens on every line and on the socket; throws std::system_error naming what could not
// be opened. Then serves until `stopFd` becomes readable (-1: for ever).
void RunLineBroker(const BrokerOptions& options, int stopFd);

}  // namespace tolvan

#pragma once
// Boards on a network for end-to-end tests: each board's binkd answering on a loopback port,
// tolvan-ftn and binkd's calls run in the board's home, and what waits in its inbound.
#include <sys/types.h>

#include <string>
#include <vector>

#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {

inline constexpr const char* kBinkd = "/usr/sbin/binkd";
// The session and packet password of every link between the test boards.
inline constexpr const char* kFtnPassword = "Tolvan26";

// One board's face on the network: its address, binkd's system name and its port.
struct FtnSide {
  std::string address;
  std::string name;
  int binkpPort = 0;
};

// A shell command run in the board's home, its standard error with its output.
ProgramRun InBoard(const TestBoard& board, const std::string& command);
// tolvan-ftn with `what` (its command and options) in the board's home.
ProgramRun Ftn(const TestBoard& board, const std::string& what);
// tolvan-ftn setup for `me` with `peer` as the uplink, carrying `area` (TAG:BASENUMBER);
// the binkd.conf it writes is copied to binkd.test.conf, the one the steps below run.
ProgramRun RunSetup(const TestBoard& board, const FtnSide& me, const FtnSide& peer,
                    const std::string& area = "TOLVAN.NET:2");
// One session from `board` to `peer`: binkd calls, sends what waits and takes what comes.
ProgramRun Poll(const TestBoard& board, const FtnSide& peer);
// The packets binkd has put into the board's inbound.
std::vector<std::string> Inbound(const TestBoard& board);

// binkd answering calls for the board (binkd.test.conf), for the length of the test.
class BinkdServer {
 public:
  explicit BinkdServer(const TestBoard& board);
  ~BinkdServer();
  BinkdServer(const BinkdServer&) = delete;
  BinkdServer& operator=(const BinkdServer&) = delete;
  // Waits until its log says it listens.
  bool Listening();

 private:
  const TestBoard& board_;
  pid_t pid_ = -1;
};

// A new caller from the banner to the message menu of the networked base.
bool CallerInNetworkBase(TestCaller& caller, const std::string& name);

}  // namespace tolvan::test

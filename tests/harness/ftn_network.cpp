/*
 * Drives tolvan-ftn and binkd through the shell, each started in a board's home so that relative
 * paths such as ftn/inbound belong to that board. RunSetup has to succeed first, because it leaves
 * the binkd.test.conf that Poll and BinkdServer use. One board then runs a BinkdServer, and once
 * Listening is true another can Poll it.
 */
#include "harness/ftn_network.h"

#include <signal.h>

#include "harness/e2e_flows.h"
#include "harness/message_flows.h"
#include "os/files.h"

namespace tolvan::test {

ProgramRun InBoard(const TestBoard& board, const std::string& command) {
  return RunToEnd({"/bin/sh", "-c", "cd '" + board.Dir() + "' && " + command + " 2>&1"});
}

ProgramRun Ftn(const TestBoard& board, const std::string& what) {
  return InBoard(board, std::string(TOLVAN_FTN_BINARY) + " " + what);
}

ProgramRun RunSetup(const TestBoard& board, const FtnSide& me, const FtnSide& peer,
                    const std::string& area) {
  // The copy is made only when setup succeeds, so status 0 covers both.
  return InBoard(
      board, std::string(TOLVAN_FTN_BINARY) + " setup --address " + me.address + " --uplink " +
                 peer.address + " --host 127.0.0.1:" + std::to_string(peer.binkpPort) +
                 " --password " + kFtnPassword + " --area " + area + " --listen 127.0.0.1:" +
                 std::to_string(me.binkpPort) + " </dev/null && cp binkd.conf binkd.test.conf");
}

ProgramRun Poll(const TestBoard& board, const FtnSide& peer) {
  return InBoard(board, std::string(kBinkd) + " -p -P " + peer.address + " binkd.test.conf");
}

std::vector<std::string> Inbound(const TestBoard& board) {
  std::vector<std::string> packets;
  for (const std::string& name : ListFiles(board.Path("ftn/inbound")))
    if (name.ends_with(".pkt")) packets.push_back(name);
  return packets;
}

BinkdServer::BinkdServer(const TestBoard& board) : board_(board) {
  // exec puts binkd in place of the background shell, so $! is binkd's own pid. Its output must go
  // to a file: holding RunToEnd's pipe open would keep that call from returning.
  ProgramRun started = RunToEnd({"/bin/sh", "-c",
                                 "cd '" + board.Dir() + "' && exec " + kBinkd +
                                     " -s binkd.test.conf >ftn/binkd.out 2>&1 & echo $!"});
  pid_ = std::stoi(started.output);
}

BinkdServer::~BinkdServer() {
  // Only signals: binkd was started by the shell and is not a child this process could wait for.
  if (pid_ > 0) ::kill(pid_, SIGTERM);
}

bool BinkdServer::Listening() { return LogShows(board_, "ftn/binkd.log", "servmgr listen on"); }

bool CallerInNetworkBase(TestCaller& caller, const std::string& name) {
  if (!NewCallerAtMessageMenu(caller, name)) return false;
  caller.Type("]");
  return caller.WaitFor("Network") && caller.WaitFor(kMessagePrompt);
}

}  // namespace tolvan::test

/*
 * Makes sure that a node on a network line has a line broker to get its callers from. It looks for
 * a running broker by the socket path of the node's directory, starts one detached if there is
 * none, and polls until it answers or the time is up. A failed start is logged and does not stop
 * the node.
 */
#include "node/broker_start.h"

#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "lines/broker_process.h"
#include "lines/call_handover.h"
#include "os/detached_process.h"

namespace tolvan {

namespace {

constexpr const char* kBrokerProgram = "tolvan-lines";
constexpr int kListenWaitMs = 3000;  // a new broker makes its SSH host key before it listens
constexpr int kListenPollMs = 20;

// The broker installed beside this program (the build folder, /usr/bin), else the one on
// PATH.
std::string BrokerProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // With the error_code overload a failed read does not throw; the bare program name is used
  // instead.
  if (!error) {
    const std::string beside = (self.parent_path() / kBrokerProgram).string();
    if (access(beside.c_str(), X_OK) == 0) return beside;
  }
  return kBrokerProgram;
}

}  // namespace

void StartBrokerIfNone(Node& node, bool networkLine) {
  if (!networkLine || node.commandLine.noBrokerStart) return;
  const std::string socketPath = BrokerSocketPath(node.workDir);
  if (BrokerProcess(socketPath) > 0) return;
  const std::string program = BrokerProgram();
  std::string error;
  if (!StartDetached({program}, node.workDir, node.workDir + "/" + kBrokerErrorsName, error)) {
    node.WriteLog("-Line broker not started: " + program + ": " + error);
    return;
  }
  pid_t broker = 0;
  // The first test comes before any sleep, then up to 150 sleeps of 20 ms make 3000 ms. poll
  // without descriptors is just a sleep.
  for (int waited = 0; waited < kListenWaitMs && (broker = BrokerProcess(socketPath)) == 0;
       waited += kListenPollMs)
    poll(nullptr, 0, kListenPollMs);
  // If the wait ran out, broker is still 0 and the log line leaves the process number out.
  const std::string process = broker > 0 ? "process " + std::to_string(broker) + ", " : "";
  node.WriteLog("-Line broker started for the board: " + program + " (" + process +
                "its messages in " + kBrokerErrorsName + ")");
}

}  // namespace tolvan

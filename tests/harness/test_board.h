#pragma once
// A board for end-to-end tests: a fresh temporary copy of a board directory whose ports
// COM1-COM3 map to one free loopback port, with fast settings (no pauses, cheap password
// hashes, short detection and ring times), and the node processes started in it with the
// board's line broker.
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::test {

enum class LineKind { Telnet, Raw };

// A running node program. Destroying the handle stops it.
class NodeProcess {
 public:
  NodeProcess(pid_t pid, std::string outPath, std::string errPath);
  ~NodeProcess();
  NodeProcess(const NodeProcess&) = delete;
  NodeProcess& operator=(const NodeProcess&) = delete;

  // SIGTERM, then SIGKILL (to its whole process group) after 2 seconds.
  void Stop();
  // The exit status (128 + the signal number when a signal ended it), or nullopt when it
  // still runs after `timeoutMs`.
  std::optional<int> Wait(int timeoutMs);
  bool Running();
  pid_t Pid() const { return pid_; }
  // What it wrote to standard output and standard error so far.
  std::string Output() const;
  std::string Errors() const;

 private:
  pid_t pid_;
  int pidFd_;
  std::optional<int> status_;
  std::string outPath_;
  std::string errPath_;
};

class TestBoard {
 public:
  explicit TestBoard(const std::string& source = TOLVAN_SOURCE_DIR "/board",
                     LineKind kind = LineKind::Telnet);
  ~TestBoard();
  TestBoard(const TestBoard&) = delete;
  TestBoard& operator=(const TestBoard&) = delete;

  const std::string& Dir() const { return dir_; }
  int Port() const { return port_; }
  std::string Path(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  // Writes a file below the board (creating folders).
  void Write(const std::string& relative, const std::string& text) const;
  // Sets a system.cnf key, replacing its line or adding one.
  void SetSetting(const std::string& key, const std::string& value);
  // Replaces line `number` (from 1) of a fixed-line configuration file such as tolvan.cnf.
  void SetConfigLine(const std::string& file, int number, const std::string& value);
  // The daily event's time ("hh:mm") in every node's configuration; a new test board has none.
  void SetEventTime(const std::string& hourMinute);

  // Starts the node program (the one built, or `program`) in the board directory with
  // `args` and "--headless"; its standard output and error go to files in the board directory.
  // The line broker beside the program is started first unless it runs already; the node is
  // returned once it waits for a call (or has ended, or 10 seconds have passed).
  NodeProcess& StartNode(const std::vector<std::string>& args = {},
                         const std::string& program = TOLVAN_BINARY, int readyMs = 10000);
  // Nodes 1 to `count` on the telnet port of COM3 (node3.cnf copied for each), numbered
  // past nine as the program takes them: NODE10..., else one character each (A, B ...).
  // Returns their ids.
  std::vector<std::string> StartTelnetNodes(int count, const std::string& program = TOLVAN_BINARY);
  // For a node program from before the line broker, whose nodes listen themselves.
  void WithoutLines() { withLines_ = false; }
  // Starts the line broker (again, after Lines().Stop()); returns once it listens for the
  // nodes (or has ended).
  NodeProcess& StartLines(const std::string& program = TOLVAN_LINES_BINARY);
  // The broker last started; null before the first node.
  NodeProcess* Lines() { return lines_.get(); }
  // How often the broker's log (lines.log) says `text`.
  int LinesLogCount(const std::string& text) const;
  // The process that serves the board's broker socket (whoever started it: a node starts one
  // when none runs), or 0 when none does. Destroying the board ends it.
  pid_t BrokerPid() const;
  // How many times the broker has seen node `id` ready for calls.
  int ReadyCount(const std::string& id) const;
  // Waits until that count passes `before`; false after `timeoutMs` or when `node` ended.
  bool WaitReady(const std::string& id, int before, int timeoutMs, NodeProcess* node = nullptr);
  // How many times node `id` has come to a broker with a call in hand (a broker started while
  // the node served a caller), and the wait for that count to pass `before`.
  int InCallCount(const std::string& id) const;
  bool WaitInCall(const std::string& id, int before, int timeoutMs);

 private:
  void PointConfigsHere();
  void SetNodeConfigLines(const std::vector<std::pair<int, std::string>>& values);
  bool WaitLogCount(const std::string& text, int before, int timeoutMs, NodeProcess* node);
  void EndDetachedBroker();
  NodeProcess& Spawn(const std::vector<std::string>& words, const std::string& stem);

  std::string dir_;
  int port_;
  std::vector<std::unique_ptr<NodeProcess>> nodes_;
  std::unique_ptr<NodeProcess> lines_;
  int linesRuns_ = 0;
  bool withLines_ = true;
};

}  // namespace tolvan::test

#pragma once
// A board for end-to-end tests: a fresh temporary copy of a board directory whose ports
// COM1-COM3 map to one free loopback port, with fast settings (no pauses, cheap password
// hashes, short detection and ring times), and the node processes started in it.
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

  // Starts the node program (the one built, or `program`) in the board directory with
  // `args` and "--headless"; its standard output and error go to files in the board directory.
  NodeProcess& StartNode(const std::vector<std::string>& args = {},
                         const std::string& program = TOLVAN_BINARY);

 private:
  void PointConfigsHere();

  std::string dir_;
  int port_;
  std::vector<std::unique_ptr<NodeProcess>> nodes_;
};

}  // namespace tolvan::test

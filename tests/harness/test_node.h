#pragma once
// A node over fakes in a fresh temporary board directory, for unit tests of the subsystems.
#include <string>

#include "harness/fake_clock.h"
#include "harness/fake_console.h"
#include "harness/fake_line.h"
#include "node/node.h"

namespace tolvan::test {

// A temporary directory removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  // Writes a file below the directory (creating folders); returns its path.
  std::string Write(const std::string& relative, const std::string& contents) const;
  std::string Read(const std::string& relative) const;

 private:
  std::string path_;
};

// A node with fake line, console and clock whose working and home directory is a temp dir
// holding user/, data/, msgs/, text/ and TEXT/ folders. Settings are the defaults with a
// cheap password hash; config.homeDir is the temp dir; dailyMinutes 60.
struct TestNode {
  TestNode();
  TempDir dir;
  FakeLine line;
  FakeConsole console;
  FakeClock clock;
  Node node;

  // Caller-side helpers: what the caller was sent since the last call.
  std::string Sent() { return line.TakeSent(); }
  // The local screen as text.
  std::string Local() const { return const_cast<FakeConsole&>(console).screen.Text(); }
};

}  // namespace tolvan::test

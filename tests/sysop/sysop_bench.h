#pragma once
// A node in a call for the sysop tool tests: an ANSI caller loaded from user 1, the node log
// open, and a script of steps run whenever the node waits with nothing to read. When the
// script has run out the wait throws OutOfSteps, so a test never hangs.
#include <deque>
#include <functional>
#include <string>

#include "harness/test_node.h"
#include "os/files.h"
#include "users/user_files.h"

namespace tolvan::test {

struct OutOfSteps {};

struct SysopBench : TestNode {
  SysopBench() {
    node.log.Open(dir.path() + "/node1.log");
    WriteUser(1, "Sam Sysop", "OPENUP", "99");
    WriteUser(2, "Jane Doe", "SECRET7", "50");
    LoadUser(node, 1);
    node.call.online = true;
    node.call.ansi = true;
    node.call.connectSpeed = "9600";
    node.config.dosPassword = "DOSDEMO";
    line.onIdle = [this] {
      if (steps.empty()) throw OutOfSteps{};
      auto step = steps.front();
      steps.pop_front();
      step();
    };
  }

  void WriteUser(int number, const std::string& name, const std::string& password,
                 const std::string& level, const std::string& screenSize = "80") {
    dir.Write("user/" + std::to_string(number) + ".dat",
              CrLfLines({name, name, "555-0100", screenSize, "Amiga", "1 Road", "Town, St", "12345",
                         "Baker", "1-1-70", "A Friend", "N/A", password, level, "Yes"}));
    AppendRecord(dir.path() + "/user/user.lst", CrLfLines({name, NumberField(number)}));
  }
  std::string RecordLine(int number, int line) {
    auto record = ReadUserRecord(node, number);
    if (!record) return "<no record>";
    std::string text = dir.Read("user/" + std::to_string(number) + ".dat");
    size_t at = 0;
    for (int i = 1; i < line; ++i) at = text.find("\r\n", at) + 2;
    return text.substr(at, text.find("\r\n", at) - at);
  }

  void Then(std::function<void()> step) { steps.push_back(std::move(step)); }
  void CallerTypes(const std::string& bytes) {
    Then([this, bytes] { line.Feed(bytes); });
  }
  void SysopPresses(const std::string& key) {
    Then([this, key] { console.Press(key); });
  }
  void SysopTypes(const std::string& text) {
    Then([this, text] { console.Type(text); });
  }
  std::string Log() { return dir.Read("node1.log"); }

  std::deque<std::function<void()>> steps;
};

inline bool Has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

}  // namespace tolvan::test

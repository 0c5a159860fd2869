#pragma once
// A node over a fake Hayes modem for the modem tests: every "AT" command line is answered
// "0" at once, ATA with `answerReply`; what happens while the node waits is a script of steps.
#include <deque>
#include <functional>
#include <string>

#include "harness/test_node.h"

namespace tolvan::test {

// Thrown when the node keeps waiting after the script has run out.
struct ScriptEnded {};

class ScriptedModem : public FakeLine {
 public:
  void Open(const std::string& settings) override {
    FakeLine::Open(settings);
    if (onOpen) onOpen();
  }
  void Write(std::string_view bytes) override {
    FakeLine::Write(bytes);
    for (char c : bytes) {
      if (c != '\r') {
        command_ += c;
        continue;
      }
      if (command_ == "ATA")
        Feed(answerReply);
      else if (command_.starts_with("AT") && answersCommands)
        Feed("0\r");
      command_.clear();
    }
  }
  bool CallersArrive() const override { return callersArrive; }
  std::string answerReply = "17\r";
  bool answersCommands = true;
  bool callersArrive = false;  // the built-in modem of a network line
  std::function<void()> onOpen;

 private:
  std::string command_;
};

struct ModemBench {
  ModemBench() {
    dir.Write("data/.keep", "");
    node.settings.timeScale = 0;
    node.settings.callerCharset = "cp437";  // no charset probe: the dialog's bytes as scripted
    node.config.homeDir = dir.path();
    node.config.comPort = "COM1:2400";
    node.config.modemInit = "ATM0";
    node.config.portLocked = "No";
    node.config.connectSound = "No";
    node.config.checkFreeSpace = "Yes";
    node.config.logoffEvent = "No";
    node.config.matrixLogon = "No";
    node.config.eventTime = "04:00";
    node.log.Open(dir.path() + "/node1.log");
    line.onIdle = [this] { Idle(); };
  }

  void Then(std::function<void()> step) { script.push_back(std::move(step)); }
  void Ring() {
    Then([this] { line.Feed("2\r"); });
  }
  // Idle polls with nothing happening (the clock moves by stepMs at every reading).
  void Quiet(int polls) {
    for (int i = 0; i < polls; ++i) Then([] {});
  }
  void CallerPressesEnter() {
    Then([this] { line.Feed("\r"); });
  }
  void Key(const std::string& key) {
    Then([this, key] { console.Press(key); });
  }
  // A RING answered with `reply`, and the caller's Enter at the banner.
  void Call(const std::string& reply) {
    line.answerReply = reply;
    Ring();
    CallerPressesEnter();
  }

  std::string Log() const { return dir.Read("node1.log"); }
  std::string Row(int row) const { return console.screen.RowText(row); }
  int CountSent(const std::string& text) const {
    int n = 0;
    for (size_t at = line.sent.find(text); at != std::string::npos;
         at = line.sent.find(text, at + 1))
      ++n;
    return n;
  }

  TempDir dir;
  ScriptedModem line;
  FakeConsole console;
  FakeClock clock;
  Node node{line, console, clock, dir.path()};
  std::deque<std::function<void()>> script;

 private:
  void Idle() {
    if (!script.empty()) {
      auto step = std::move(script.front());
      script.pop_front();
      step();
      return;
    }
    if (++quietIdles_ > kMaxQuietIdles) throw ScriptEnded{};
  }
  static constexpr long kMaxQuietIdles = 20000;
  long quietIdles_ = 0;
};

}  // namespace tolvan::test

#pragma once
// A console without a terminal for unit tests: the screen model plus a queue of local keys.
#include <deque>
#include <string>

#include "console/console.h"

namespace tolvan::test {

class FakeConsole : public Console {
 public:
  ScreenModel& Screen() override { return screen; }
  void Refresh() override {}
  std::string ReadKey() override {
    if (keys.empty()) return "";
    std::string k = keys.front();
    keys.pop_front();
    return k;
  }
  int InputFd() const override { return -1; }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  void Bell() override { ++bells; }
  bool Headless() const override { return headless; }

  void Press(const std::string& key) { keys.push_back(key); }
  bool headless = true;
  void Type(const std::string& text) {
    for (char c : text) keys.push_back(std::string(1, c));
  }

  ScreenModel screen;
  std::deque<std::string> keys;
  int suspends = 0, resumes = 0, bells = 0;
};

}  // namespace tolvan::test

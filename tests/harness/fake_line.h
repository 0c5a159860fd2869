#pragma once
// An in-memory line for unit tests: bytes the "caller" sends are queued with Feed, bytes the
// node sends collect in `sent`, and the carrier is a flag.
#include <deque>
#include <functional>
#include <vector>
#include <string>

#include "lines/line.h"

namespace tolvan::test {

class FakeLine : public Line {
 public:
  void Open(const std::string& settings) override {
    open = true;
    openedWith.push_back(settings);
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  bool Carrier() override { return carrier; }
  bool ByteWaiting() override { return !input.empty(); }
  int ReadByte() override {
    if (input.empty()) return -1;
    unsigned char c = static_cast<unsigned char>(input.front());
    input.pop_front();
    return c;
  }
  void Write(std::string_view bytes) override { sent.append(bytes); }
  void Wait(int, int) override {
    ++waits;
    if (input.empty() && onIdle) onIdle();
  }
  void SetTransparent(bool on) override { transparent = on; }

  void Feed(std::string_view bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }
  // What was sent since the last call, then forgotten.
  std::string TakeSent() {
    std::string s;
    s.swap(sent);
    return s;
  }

  bool open = false;
  bool carrier = true;
  bool transparent = false;
  std::deque<char> input;
  std::string sent;
  std::vector<std::string> openedWith;
  long waits = 0;
  std::function<void()> onIdle;  // runs when the node waits with nothing queued
};

}  // namespace tolvan::test

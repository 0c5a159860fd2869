#pragma once
// Scripted callers for unit tests: the node gets one key each time it waits with nothing
// queued, so screens that look for a waiting key never find one by accident.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "harness/test_node.h"

namespace tolvan::test {

// Thrown when the node waits for a key after the script has run out.
struct OutOfKeys {};

inline void Script(TestNode& t, std::vector<std::string> keys) {
  auto queue = std::make_shared<std::deque<std::string>>(keys.begin(), keys.end());
  t.line.onIdle = [&t, queue] {
    if (queue->empty()) throw OutOfKeys{};
    t.line.Feed(queue->front());
    queue->pop_front();
  };
}

// Keys for a line of input: the text, then Enter.
inline std::string Typed(const std::string& text) {
  return text + "\r";
}

}  // namespace tolvan::test

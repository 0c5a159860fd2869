#pragma once
// A caller's keys for a FakeLine that arrive over time: each piece comes `afterMs` after the
// one before it while the node waits for input (every wait lets 10 ms of the fake clock
// pass), so bytes of one escape sequence can come close together or in separate pieces, and
// an ESC alone is followed by a pause. When every piece is in, the caller hangs up.
#include <string>
#include <vector>

#include "harness/fake_clock.h"
#include "harness/fake_line.h"

namespace tolvan::test {

struct Piece {
  std::string bytes;
  int afterMs = 20;
};

// One piece per character.
inline std::vector<Piece> Keys(const std::string& text) {
  std::vector<Piece> keys;
  for (char c : text) keys.push_back({std::string(1, c)});
  return keys;
}

// A key pressed a second after the one before (after an ESC alone: the editor's menu).
inline Piece Later(char key) {
  return {std::string(1, key), 1000};
}

class TimedKeys {
 public:
  TimedKeys(FakeLine& line, FakeClock& clock) : line_(line), clock_(clock) {}

  void Add(const std::vector<Piece>& pieces) {
    pending_.insert(pending_.end(), pieces.begin(), pieces.end());
    line_.onIdle = [this] { Tick(); };
  }
  void Add(const std::string& text) { Add(Keys(text)); }
  bool Done() const { return pending_.empty(); }

 private:
  void Tick() {
    clock_.nowMs += 10;
    if (pending_.empty()) {
      line_.carrier = false;
      return;
    }
    if (clock_.nowMs - fedAt_ < pending_.front().afterMs) return;
    line_.Feed(pending_.front().bytes);
    fedAt_ = clock_.nowMs;
    pending_.erase(pending_.begin());
  }

  FakeLine& line_;
  FakeClock& clock_;
  std::vector<Piece> pending_;
  long long fedAt_ = 0;
};

}  // namespace tolvan::test

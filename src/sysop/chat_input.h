#pragma once
// The keys of a chat: both sides polled in turn, so that neither blocks the other.
#include <string>

#include "node/node.h"

namespace tolvan {

struct ChatKey {
  std::string key;  // one character
  bool local = false;
};

// Drops what a caller's terminal could use to steer the sysop's screen: escape sequences
// and the control characters the chat gives no meaning to. Keeps state across bytes.
class CallerKeyFilter {
 public:
  // The byte to use, or -1 when it is dropped.
  int Take(unsigned char byte);

 private:
  enum class State { Text, Escape, Sequence };
  State state_ = State::Text;
};

// Waits for the next key of either side (the local keyboard first). Carrier loss ends the
// call at once; no keys are read from the line in a local call.
ChatKey NextChatKey(Node& node, CallerKeyFilter& filter);
// The next key from the same side as `from` (the code letter after a typed '|').
ChatKey NextKeyFrom(Node& node, CallerKeyFilter& filter, bool local);

}  // namespace tolvan

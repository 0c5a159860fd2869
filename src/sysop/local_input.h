#pragma once
// Input from the node's own keyboard alone, for the tools drawn on the local screen: the
// caller's keys wait unread in the line meanwhile.
#include <string>

#include "node/node.h"

namespace tolvan {

// Blocks for one poll until the local keyboard may have a key. A console without a keyboard
// of its own has only the line's wait.
void AwaitLocalKeyboard(Node& node);
// The next local key: one character, or NUL + scan letter for an arrow.
std::string WaitLocalKey(Node& node);
// A line typed at the local screen's cursor, echoed there only; at most `maxLength` keys.
// ESC gives up and returns nothing.
std::string ReadLocalLine(Node& node, int maxLength);

// The interrupted input's modes, put back when a sysop tool that reads input of its own is
// done, so that a caller typing a masked password is not echoed afterwards.
class SavedInput {
 public:
  explicit SavedInput(Node& node);
  ~SavedInput();
  SavedInput(const SavedInput&) = delete;
  SavedInput& operator=(const SavedInput&) = delete;

 private:
  CallState& call_;
  int maxLength_;
  bool upperCase_, wordCaps_, masked_, noLineEnd_;
};

}  // namespace tolvan

#pragma once
// The pieces of the line editor: its per-call state, the typed text, the wrap and the
// command prompt.
#include <string>

#include "node/node.h"

namespace tolvan {

struct LineEditorState {
  explicit LineEditorState(Node& node);
  Node& node;
  int wrapColumn = 0;  // 0: the caller's screen size is unknown, no wrap
  int savedRow = 1;
  int savedColumn = 1;
  bool done = false;
};

// The longest text the editor gathers; keys past it are dropped.
inline constexpr size_t kMaxComposeText = 60000;

// One key from the caller or the sysop; `local` keys may be the sysop's function keys.
void HandleEditorKey(LineEditorState& editor, const std::string& key, bool local);
// The cursor stands at the wrap column: the word being typed moves to a new line.
void Wrap(LineEditorState& editor);
// The command prompt behind ESC (or '/' in column 1): save, abort, continue, help.
// `typedAhead`: a command key that came with the ESC, taken instead of the first wait.
void CommandPrompt(LineEditorState& editor, const std::string& typedAhead = "");

}  // namespace tolvan

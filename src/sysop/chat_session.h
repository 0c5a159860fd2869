#pragma once
// The pieces both chat forms share: key translation, the word wrap and the backspace step.
#include <string>

#include "node/node.h"
#include "sysop/chat_input.h"

namespace tolvan {

// What a key comes to once translated.
struct ChatAction {
  enum Kind { Drop, Text, Enter, Backspace, End, ToLineChat };
  Kind kind = Drop;
  std::string text;  // for Text: what is added to the line and echoed
};

// Ctrl-U, Ctrl-T, Ctrl-D and Tab become the user name, time, date and eight blanks; Ctrl-A
// flips ANSI; '|' applies the typed code that follows (the key is then not echoed); F10
// ends the chat, F9 shells out, F5 ends the call (local keys only). Ctrl-F leaves the split
// screen for the line chat.
ChatAction TranslateChatKey(Node& node, CallerKeyFilter& filter, const ChatKey& key,
                            bool splitScreen);

// Where a split-screen half keeps its cursor; null for the line chat.
struct HalfCursor {
  int& row;
  int& col;
};
void SaveCursor(Node& node, HalfCursor* half);

// Moves the last word of `line` to a new line (a word of over 26 letters is broken where it
// stands instead).
void WordWrap(Node& node, std::string& line, HalfCursor* half);
// Removes the last character (a typed code with it) from `line` and from both screens.
void BackspaceStep(Node& node, std::string& line);

// Sends the bytes to the caller and shows them locally; Enter starts a new line on both.
void EchoChat(Node& node, const std::string& text);
void EchoEnter(Node& node);

// The column at which a line wraps for the caller's screen width.
int WrapColumn(const Node& node);

// True when the chat ended; false when the caller switched ANSI on meanwhile and the chat
// goes on in the split screen.
bool RunLineChat(Node& node, CallerKeyFilter& filter);
// True when the chat ended; false when Ctrl-F asked for the line chat instead. `draw`: draw
// the two halves first (not when the line chat hands over, which leaves the screen as it is).
bool RunSplitChat(Node& node, CallerKeyFilter& filter, bool draw);

}  // namespace tolvan

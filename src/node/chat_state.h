#pragma once
// The working state of the sysop's chat. It belongs to the call: the lines typed in each half
// survive the end of a chat, so the next split-screen chat of the call shows them again.
#include <string>

namespace tolvan {

struct ChatState {
  bool active = false;  // a chat is running (the chat key does not start a second one)

  // Line chat: the text typed since the last wrap, both sides together.
  std::string chatLine;
  bool chatSide = false;   // the last key came from the sysop
  std::string lineColour;  // the colour the line chat set last

  // Split-screen chat: the sysop above row 12, the caller below.
  std::string sysopLine;
  std::string callerLine;
  int sysopRow = 1, sysopCol = 1;
  int callerRow = 13, callerCol = 1;
  bool callerHalfStarted = false;
  bool greeted = false;
  bool screenDrawn = false;
};

}  // namespace tolvan

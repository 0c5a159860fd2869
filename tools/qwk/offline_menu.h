#pragma once
// The caller's offline-mail menu, on the line the node hands over: D downloads a packet of
// new messages, U uploads replies, B chooses the bases that go into packets, Q returns.
#include <string>
#include <vector>

#include "node/node.h"
#include "qwk/stdio_line.h"

namespace tolvan::qwk {

struct MenuContext {
  Node& node;
  StdioLine& line;
  int userNumber = 0;
  std::string qwkId;
  int maxMessages = 500;
  std::vector<std::string> log;  // lines for the node log
  int minutesUsed = 0;           // by transfers, taken off the caller's time by the node
};

void OfflineMenu(MenuContext& menu);

}  // namespace tolvan::qwk

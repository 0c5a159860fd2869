#pragma once
// Talking to the modem on node.line: command lines, replies read byte by byte, the port.
#include <string>
#include <string_view>

#include "node/node.h"

namespace tolvan {

// The settings after the port and speed: no parity, 8N1, DSR ignored, CTS waited 3000 ms.
inline constexpr std::string_view kPortSettings = ",n,8,1,ds,cs3000";

// Closes the port if it is open and opens it as `portAndSpeed` (e.g. "COM1:2400").
void ReopenPort(Node& node, const std::string& portAndSpeed);
// Sends a command line (CR alone at the end) and gives a real modem half a second.
void SendModemCommand(Node& node, std::string_view command);
// One byte from the modem, waiting at most `budgetMs` of wall-clock time; -1 if none came.
int ReadModemByte(Node& node, int budgetMs);
// Drops everything the modem has sent so far.
void DiscardModemInput(Node& node);
// Everything the modem has sent so far, CR and LF shown as commas, the last character dropped.
std::string CollectModemReplies(Node& node);

}  // namespace tolvan

#pragma once
// The general error trap: failures no operation handles are mapped onto the system's error
// kinds, reported, logged to the node log and error.log, and the node restarts.
#include <exception>
#include <string>

#include "node/node.h"

namespace tolvan {

// The error kind for an exception (file not found 53, disk full 61, ...).
int ErrorCodeFor(std::exception_ptr failure);
// The text of an error kind; empty for a code outside the table.
std::string ErrorText(int code);
// Handles a critical error and throws RestartNode.
[[noreturn]] void GeneralErrorTrap(Node& node, int code);
void ShowCriticalError(Node& node, const std::string& text);
// The error line alone ("In (activity) [text]  [date/time]") to the node log and error.log,
// for a failure handled on the spot that the sysop must still learn of.
void LogErrorLine(Node& node, int code);

}  // namespace tolvan

#pragma once
// Copies bytes between the caller's line and a program's standard input and output.
#include "platform/child_process.h"
#include "platform/line.h"

namespace tolvan {

// Relays between `line` and `socket` (the node's end of the program's stdin/stdout) until
// the program ends, then passes on what it left unread. Carrier loss hangs the program up.
// The line is transparent meanwhile.
void RelayProgram(Line& line, int socket, ChildProcess& child);

}  // namespace tolvan

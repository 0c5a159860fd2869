#pragma once
// Copies bytes between the caller's line and a program's standard input and output.
#include <functional>
#include <string_view>

#include "platform/child_process.h"
#include "platform/line.h"
#include "platform/program_watch.h"

namespace tolvan {

// Relays between `line` and `socket` (the node's end of the program's stdin/stdout) until
// the program ends, then passes on what it left unread. Carrier loss or `deadlineMs`
// (MonotonicMs; 0 for none) hangs up the program's whole group. The line is transparent
// meanwhile. `mirror`, when set, is shown everything the program sends.
ProgramEnd RelayProgram(Line& line, int socket, ChildProcess& child, long long deadlineMs = 0,
                        const std::function<void(std::string_view)>& mirror = {});

}  // namespace tolvan

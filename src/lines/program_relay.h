#pragma once
// Copies bytes between the caller's line and a program's standard input and output.
#include <functional>
#include <string_view>

#include "lines/line.h"
#include "os/child_process.h"
#include "os/program_watch.h"

namespace tolvan {

// When the node ends a relayed program besides the caller hanging up.
struct RelayLimits {
  long long deadlineMs = 0;  // MonotonicMs; 0 for none
  // The longest a transfer may stand still (0 for no limit): the caller sends nothing and
  // the program sends the caller less than kRelayProgressBytes. A protocol that waits for
  // the other side repeats only short headers; one that moves a file moves blocks.
  int idleMs = 0;
};

inline constexpr size_t kRelayProgressBytes = 1024;

// Relays between `line` and `socket` (the node's end of the program's stdin/stdout) until
// the program ends, then passes on what it left unread. Carrier loss or a limit hangs up
// the program's whole group; after a stand-still the caller still gets what the program
// sent as it went (a protocol's cancel). The line is transparent meanwhile. `mirror`, when
// set, is shown everything the program sends.
ProgramEnd RelayProgram(Line& line, int socket, ChildProcess& child, RelayLimits limits = {},
                        const std::function<void(std::string_view)>& mirror = {});

// Relays between `line` and `socket`, a connection the node made to another host, until the far
// side closes it (Exited), the caller hangs up (CarrierLost) or `deadlineMs` passes (TimeUp;
// 0 for none). The line is transparent meanwhile.
ProgramEnd RelayConnection(Line& line, int socket, long long deadlineMs,
                           const std::function<void(std::string_view)>& mirror = {});

}  // namespace tolvan

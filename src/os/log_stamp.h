#pragma once
// The date and time that begin each line of the board's own logs (lines.log, admin.log,
// ftn.log, the node log's copy on standard error): ISO 8601 in local time,
// "2026-12-25T18:05:09", so that sort, grep and the usual log tools read them alike. The node
// log and error.log keep the system's own entries, whose dates are part of their text.
#include <string>

#include "os/clock.h"

namespace tolvan {

// The time the board is told it is.
std::string LogStamp(Clock& clock);
// The machine's own wall-clock time.
std::string LogStamp();

}  // namespace tolvan

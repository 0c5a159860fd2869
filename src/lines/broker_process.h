#pragma once
// Which process serves a board's line broker socket, asked of the socket itself.
#include <sys/types.h>

#include <string>

namespace tolvan {

// The process listening on the broker socket `socketPath`, or 0 when none does.
pid_t BrokerProcess(const std::string& socketPath);

}  // namespace tolvan

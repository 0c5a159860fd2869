#pragma once
// tolvan-ftn areafix: the sysop's request to an uplink's AreaFix ("+TAG" subscribes, "-TAG"
// unsubscribes, "%LIST", "%QUERY", ...), as netmail from sysopName to "AreaFix" at the
// uplink with the uplink's areafixPassword as its subject. It waits with the callers'
// netmail for the next scan; the answer comes back as netmail to the sysop's mailbox.
#include <string>
#include <vector>

#include "ftn/board.h"
#include "ftn/ftn_config.h"

namespace ftn {

inline constexpr const char* kAreafixName = "AreaFix";

// Why the request cannot go (empty when it can): no commands, a command of another form, no
// such uplink, or no areafixPassword for it.
std::string AreafixRefusal(const tolvan::Uplink* uplink, const std::vector<std::string>& commands);

// Queues the request to `uplink` (already checked with AreafixRefusal).
void QueueAreafix(Board& board, const tolvan::Uplink& uplink,
                  const std::vector<std::string>& commands);

}  // namespace ftn

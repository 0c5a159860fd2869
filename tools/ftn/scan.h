#pragma once
// tolvan-ftn scan: what the board's callers posted in the networked bases since the last scan,
// and the netmail they wrote, goes out in one packet per uplink: each area to the uplink that
// carries it, netmail to the uplink of its zone. A base scanned for the first time without a
// mark (one that setup did not mark) only has its end marked, so the messages it held
// before it was networked stay home.
#include <cstdint>
#include <string>
#include <vector>

#include "ftn/board.h"
#include "ftn/ftn_config.h"
#include "ftn/ftn_log.h"

namespace ftn {

struct ScanResult {
  int sent = 0;
  std::vector<std::string> packets;  // one per uplink that was sent anything
};

// The MSGID this board gives a message of its own: its address and a hash of the base's stem
// and the record (RecordHash of the record less its number line, which a purge changes).
std::string LocalMsgid(const Address& ours, const std::string& fileStem, uint32_t recordHash);

ScanResult Scan(Board& board, const FtnConfig& config, FtnLog& log);

// Marks where every networked base ends now, for the bases that have no mark yet: the next
// scan sends what is posted from here on.
void MarkAreaEnds(Board& board, const FtnConfig& config);

}  // namespace ftn

#pragma once
// tolvan-ftn scan: what the board's callers posted in the networked bases since the last scan
// goes out to the uplink in one packet. A base scanned for the first time only has its end
// marked, so the messages it held before it was networked stay home.
#include <cstdint>

#include "ftn/board.h"
#include "ftn/dupe_file.h"
#include "ftn/ftn_config.h"
#include "ftn/ftn_log.h"

namespace ftn {

struct ScanResult {
  int sent = 0;
  std::string packetPath;  // empty when nothing was sent
};

// The MSGID this board gives a message of its own: its address and a hash of the base's stem
// and the record (RecordHash of the record less its number line, which a purge changes).
std::string LocalMsgid(const Address& ours, const std::string& fileStem, uint32_t recordHash);

ScanResult Scan(Board& board, const FtnConfig& config, DupeFile& dupes, FtnLog& log);

}  // namespace ftn

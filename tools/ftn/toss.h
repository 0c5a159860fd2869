#pragma once
// tolvan-ftn toss: every packet and bundle in the inbound, into the bases and mailboxes.
// A packet that fails its checks (damaged, cut short, for another address, not from the
// uplink, a wrong password) goes whole into ftn/bad/; a message for an unknown area or user
// goes whole into the bad-mail log. A packet leaves the inbound only once all of it is stored.
#include <string>

#include "ftn/board.h"
#include "ftn/dupe_file.h"
#include "ftn/ftn_config.h"
#include "ftn/ftn_log.h"
#include "ftn/packet.h"

namespace ftn {

// What a stored network message's names and title are cut to: the longest name a caller
// logs on with (it fits both name fields of the reader's header) and the longest title a
// caller types.
inline constexpr size_t kStoredNameMax = 22;
inline constexpr size_t kStoredTitleMax = 19;

struct TossResult {
  int stored = 0;
  int dupes = 0;
  int badMail = 0;
  int badPackets = 0;
};

// Checks and stores one packet's bytes; `name` is for the log. False when the packet was
// refused as a whole (nothing of it is stored then).
bool TossPacket(Board& board, const FtnConfig& config, DupeFile& dupes, FtnLog& log,
                const std::string& name, std::string_view bytes, TossResult& result);

TossResult Toss(Board& board, const FtnConfig& config, DupeFile& dupes, FtnLog& log);

}  // namespace ftn

#pragma once
// The files of one message base: <home>\msgs\<fileStem>.dat (the messages) and .idx (their
// count), and the locked store and purge that keep the two in step across nodes.
#include <optional>
#include <string>
#include <string_view>

#include "config/board_files.h"
#include "data/message_record.h"
#include "node/message_state.h"

namespace tolvan {

struct BasePaths {
  std::string messages;  // <stem>.dat
  std::string index;     // <stem>.idx
};

BasePaths PathsFor(const BoardFiles& node, const MessageBase& base);

// The count in the index file; nullopt when it is missing.
std::optional<int> ReadIndex(const std::string& path);

struct StoreResult {
  int number = 0;      // the number the new message was stored under
  int countAfter = 0;  // the base's count after the store and any purge
  bool purged = false;
};

// Under the base's lock: the count from the index, the record appended with the next number,
// the index raised, and the oldest message purged when the count reached maxMessages + 1.
// The file then holds numbers 1..count, one per record, whatever other nodes do meanwhile.
StoreResult AppendToBase(const BasePaths& paths, const MessageRecord& header, std::string_view text,
                         int maxMessages);

// Whether the last message of the file is dated on or after `dateKey` (a DateKey), read from
// the end of the file alone. Messages are stored in posting order, so when the last one is
// older none is. Nothing when the end of the file does not show it (the caller then reads
// the records).
std::optional<bool> LastMessageNewSince(const std::string& messagesPath, int dateKey);

// Under the base's lock: removes message 1, renumbers the rest and lowers the index. The new
// file replaces the old one whole, so a crash leaves one or the other.
void PurgeOldestMessage(const BasePaths& paths);

}  // namespace tolvan

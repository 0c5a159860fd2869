/*
 * Stores a message in its base first and only then counts it in status.dat, so an append that
 * throws leaves the system total as it was.
 */
#include "data/post_message.h"

#include "data/base_list.h"
#include "data/status_file.h"
#include "os/files.h"

namespace tolvan {

int64_t RaiseSystemTotal(const BoardFiles& node, int64_t added) {
  // Held from the read to the write, so two nodes adding at once cannot lose a count.
  FileLock lock(StatusFilePath(node));
  StatusFile status = ReadOrCreateStatusFile(node);
  int64_t total = static_cast<int64_t>(ParseNumber(status.totalMessages)) + added;
  status.totalMessages = NumberField(total);
  WriteStatusFile(node, status);
  return total;
}

PostResult PostMessage(const BoardFiles& node, const MessageBase& base, const MessageRecord& header,
                       std::string_view text) {
  int maxMessages = MaxMessagesOf(base);
  PostResult posted;
  posted.stored = AppendToBase(PathsFor(node, base), header, text, maxMessages);
  // With maxMessages 100, a post stored as number 101 leaves systemTotal empty; number 57 raises
  // the total.
  if (posted.stored.number - 1 != maxMessages) posted.systemTotal = RaiseSystemTotal(node);
  return posted;
}

std::string OriginLine(const Identity& id) {
  return "\r\n|1*Origin* |6[|4" + id.bbsName + "|6][|4" + id.bbsPhone + "|6][|7" +
         id.originExtra + "|6]\r\n";
}

}  // namespace tolvan

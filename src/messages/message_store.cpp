#include "messages/message_store.h"

#include "io/output.h"
#include "messages/base_files.h"
#include "messages/base_list.h"
#include "node/node_files.h"
#include "platform/files.h"

namespace tolvan {

namespace {

// The system total in status.dat: one more message, unless the new one replaces the message
// the purge removes from a full base.
void RaiseSystemTotal(Node& node) {
  FileLock lock(StatusFilePath(node));
  StatusFile status = ReadOrCreateStatusFile(node);
  int64_t total = static_cast<int64_t>(ParseNumber(status.totalMessages)) + 1;
  status.totalMessages = NumberField(total);
  WriteStatusFile(node, status);
  node.stats.totalMessages = NumberText(total);
}

// Returns true when the base was full and its oldest message made room.
bool Store(Node& node) {
  MessageState& m = node.call.messages;
  MessageRecord header;
  header.from = node.user.userName;
  header.to = CleanHeaderField(m.composeTo);
  header.authorNote = node.user.userNote;
  header.title = CleanHeaderField(m.composeTitle);
  header.date = node.clock.DateText();
  header.time = node.clock.TimeText();
  int maxMessages = MaxMessagesOf(m.currentBase);
  StoreResult stored = AppendToBase(PathsFor(node, m.currentBase), header,
                                    KeepRecordEndOut(m.composeText), maxMessages);
  if (stored.number - 1 != maxMessages) RaiseSystemTotal(node);
  return stored.purged;
}

}  // namespace

void LoadMessageCount(Node& node) {
  MessageState& m = node.call.messages;
  // The store raises the index itself, under the base's lock.
  m.indexBumpPending = false;
  std::optional<int> count = ReadIndex(PathsFor(node, m.currentBase).index);
  m.messageCount = count.value_or(0);
  m.messageCountText = NumberText(m.messageCount);
  if (count || m.newScanActive) return;
  LineEnd(node);
  SetColour(node, "32");
  PrintCoded(node, "No Messages In " + m.currentBase.baseName);
  node.call.inMessageMenu = true;
  throw Enter{Place::MessageMenu};
}

void StorePublicMessage(Node& node) {
  MessageState& m = node.call.messages;
  bool purged = !m.composeAborted && Store(node);
  m.composeText.clear();
  m.composeAborted = false;
  m.textComposed = false;
  ClearScreen(node);
  LoadMessageCount(node);
  if (!purged) return;
  // The purge ran with the store, under the base's lock; the caller sees it here.
  ClearScreen(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5Erasing |61st |5Post|6, |5Please Wait|6...|5");
  node.call.noLineEnd = false;
  PrintCoded(node, "|5Thank You!");
}

}  // namespace tolvan

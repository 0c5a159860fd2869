#include "messages/message_store.h"

#include "data/base_files.h"
#include "data/post_message.h"
#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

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
  PostResult posted = PostMessage(node, m.currentBase, header, KeepRecordEndOut(m.composeText));
  if (posted.systemTotal) node.stats.totalMessages = NumberText(*posted.systemTotal);
  return posted.stored.purged;
}

}  // namespace

StoreResult StoreInBase(Node& node, const MessageBase& base, const MessageRecord& header,
                        std::string_view text) {
  // Unlike in Store, the header goes in as given.
  PostResult posted = PostMessage(node, base, header, KeepRecordEndOut(text));
  if (posted.systemTotal) node.stats.totalMessages = NumberText(*posted.systemTotal);
  return posted.stored;
}

void LoadMessageCount(Node& node) {
  MessageState& m = node.call.messages;
  // The store raises the index itself, under the base's lock.
  m.indexBumpPending = false;
  std::optional<int> count = ReadIndex(PathsFor(node, m.currentBase).index);
  m.messageCount = count.value_or(0);
  m.messageCountText = NumberText(m.messageCount);
  // During a new-scan a missing index just counts 0 so the scan goes on; otherwise the throw below
  // drops the rest of the calling command.
  if (count || m.newScanActive) return;
  LineEnd(node);
  SetColour(node, "32");
  PrintCoded(node, "No Messages In " + m.currentBase.baseName);
  node.call.inMessageMenu = true;
  throw Enter{Place::MessageMenu};
}

void StorePublicMessage(Node& node) {
  MessageState& m = node.call.messages;
  // An aborted composition is not stored and counts as not purged.
  bool purged = !m.composeAborted && Store(node);
  // Wiped before LoadMessageCount, which can throw and would leave the old text behind.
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

#include "data/base_files.h"

#include "os/file_tail.h"
#include "os/files.h"

namespace tolvan {

namespace {

// The text the index holds when the first message of a base creates it.
constexpr const char* kFirstIndex = " 1";
// Enough of the end of a file to see how its last line ends.
constexpr size_t kTailBytes = 64;
// More than any index line holds.
constexpr size_t kIndexBytes = 64;
// Enough of a message file's end to hold its last record in the usual case.
constexpr size_t kLastRecordBytes = 2048;

void WriteIndex(const std::string& path, int count) {
  WriteFileAtomic(path, CrLfLines({NumberField(count)}));
}

// A file cut off inside a record (by a crash of an older writer) would swallow the record
// appended after it; the damaged record is closed with a terminator line first.
std::string CloseDamagedTail(const std::string& path) {
  int64_t length = 0;
  std::string tail = ReadFileTail(path, kTailBytes, length);
  size_t end = tail.find_last_not_of("\r\n");
  if (end == std::string::npos || tail[end] == kRecordEnd) return "";
  std::string closing = tail.back() == '\n' || tail.back() == '\r' ? "" : "\r\n";
  return closing + kRecordEnd + "\r\n";
}

// The index follows the file: a node killed between the two writes leaves it one off.
void Purge(const BasePaths& paths) {
  std::string data = FileExists(paths.messages) ? ReadFile(paths.messages) : "";
  auto records = IndexRecords(data);
  if (records.empty()) return;
  WriteFileAtomic(paths.messages, WithoutFirstRecord(data, records));
  WriteIndex(paths.index, static_cast<int>(records.size()) - 1);
}

// A full base takes the new message and loses its oldest in one rewrite: appending first and
// purging after would let a node killed in between leave the base over its maximum, where the
// exact-count purge never reaches it again.
void StoreAndPurge(const BasePaths& paths, const std::string& record) {
  std::string data = FileExists(paths.messages) ? ReadFile(paths.messages) : "";
  data += record;
  auto records = IndexRecords(data);
  WriteFileAtomic(paths.messages, WithoutFirstRecord(data, records));
  WriteIndex(paths.index, static_cast<int>(records.size()) - 1);
}

// The count the next store builds on. The file's last record number is the truth: a node
// killed between a store's append and its index write leaves the index one short (the next
// message would repeat a number), and one killed inside a purge leaves it one over (the next
// would skip one). The index alone serves when the end of the file does not show a number.
std::optional<int> StoredCount(const BasePaths& paths) {
  std::optional<int> indexed = ReadIndex(paths.index);
  int64_t length = 0;
  std::string tail = ReadFileTail(paths.messages, kLastRecordBytes, length);
  if (tail.empty()) return indexed;
  std::optional<int> last =
      LastRecordNumber(tail, static_cast<int64_t>(tail.size()) == length);
  return last ? last : indexed;
}

}  // namespace

BasePaths PathsFor(const BoardFiles& node, const MessageBase& base) {
  return {node.HomePath("\\msgs\\" + base.fileStem + ".dat"),
          node.HomePath("\\msgs\\" + base.fileStem + ".idx")};
}

std::optional<int> ReadIndex(const std::string& path) {
  // An index is one short line: one read takes it in.
  bool whole = false;
  std::optional<std::string> start = ReadFileStart(path, kIndexBytes, whole);
  if (!start) return std::nullopt;
  if (!whole) start = ReadFile(path);
  return static_cast<int>(ParseNumber(start->substr(0, start->find_first_of("\r\n"))));
}

StoreResult AppendToBase(const BasePaths& paths, const MessageRecord& header, std::string_view text,
                         int maxMessages) {
  FileLock lock(paths.messages);
  std::optional<int> indexed = StoredCount(paths);
  StoreResult result;
  result.number = indexed.value_or(0) + 1;
  const std::string record =
      CloseDamagedTail(paths.messages) + FormatMessageRecord(result.number, header, text);
  // Only this exact count purges: a base whose maximum was lowered keeps what it has.
  if (result.number == maxMessages + 1) {
    StoreAndPurge(paths, record);
    result.purged = true;
    result.countAfter = ReadIndex(paths.index).value_or(0);
    return result;
  }
  AppendRecord(paths.messages, record);
  if (indexed)
    WriteIndex(paths.index, result.number);
  else
    WriteFileAtomic(paths.index, std::string(kFirstIndex) + "\r\n");
  result.countAfter = result.number;
  return result;
}

std::optional<bool> LastMessageNewSince(const std::string& messagesPath, int dateKey) {
  int64_t length = 0;
  std::string tail = ReadFileTail(messagesPath, kLastRecordBytes, length);
  std::string date = LastRecordDate(tail, static_cast<int64_t>(tail.size()) == length);
  if (date.empty()) return std::nullopt;
  return DateKey(date) >= dateKey;
}

void PurgeOldestMessage(const BasePaths& paths) {
  FileLock lock(paths.messages);
  Purge(paths);
}

}  // namespace tolvan

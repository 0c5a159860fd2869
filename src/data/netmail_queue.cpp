/*
 * Keeps outgoing netmail as text records in one file, and reads the typed addressees and stored
 * notes that go with it. QueueNetmail appends a record, ReadNetmailQueue returns the parsed mails
 * with their exact bytes, and RemoveQueued later cuts those bytes out. Each of the three takes the
 * file's lock for itself, so mail may be appended between a read and its removal; the raw bytes
 * tell the records apart.
 */
#include "data/netmail_queue.h"

#include "data/message_record.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kQueueHeaderLines = 7;
constexpr const char* kNotePrefix = "FTN ";

// Text of blanks alone comes out empty, which ParseNetmailAddressee then refuses as a name.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The seven header values stand in the order ReadNetmailQueue indexes them, the address at 2.
// FormatTextRecord adds a CR LF after the text, which the reader takes off again.
std::string FormatQueued(const Netmail& m) {
  return FormatTextRecord({CleanHeaderField(m.from), CleanHeaderField(m.to),
                           FormatAddress(m.address), CleanHeaderField(m.replyTo),
                           CleanHeaderField(m.title), m.date, m.time},
                          KeepRecordEndOut(m.text));
}

}  // namespace

std::optional<NetmailAddressee> ParseNetmailAddressee(std::string_view typed) {
  // The last @ splits, so the name may hold one itself: "a@b@21:1/100" gives "a@b".
  size_t at = typed.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view name = Trimmed(typed.substr(0, at));
  auto address = ParseAddress(Trimmed(typed.substr(at + 1)));
  // ParseAddress accepts zone 0, so it has to be refused here.
  if (name.empty() || name.size() > kNetmailNameMax || !address || address->zone == 0)
    return std::nullopt;
  return NetmailAddressee{std::string(name), *address};
}

std::optional<FtnConfig> BoardNetwork(const BoardFiles& board) {
  auto text = TryReadFile(board.WorkPath(kFtnConfigFile));
  if (!text) return std::nullopt;
  return ParseFtnConfig(*text).config;
}

std::string NetmailQueuePath(const BoardFiles& board) {
  return board.HomePath("\\ftn\\netmail.out");
}

void QueueNetmail(const BoardFiles& board, const Netmail& mail) {
  const std::string path = NetmailQueuePath(board);
  MakeDirectories(path.substr(0, path.rfind('/')));
  FileLock lock(path);
  AppendRecord(path, FormatQueued(mail));
}

QueuedNetmail ReadNetmailQueue(const BoardFiles& board) {
  const std::string path = NetmailQueuePath(board);
  std::string bytes;
  if (!FileExists(path)) return {};
  {
    FileLock lock(path);
    bytes = TryReadFile(path).value_or("");
  }
  QueuedNetmail queue;
  size_t pos = 0;
  for (TextRecord r;;) {
    const size_t start = pos;
    if (ParseTextRecord(bytes, pos, kQueueHeaderLines, r) != ParseResult::Ok) break;
    auto address = ParseAddress(r.header[2]);
    // A record whose address cannot be read goes into neither list, so mails and raw stay in step
    // and RemoveQueued leaves it in the file.
    if (!address) continue;
    std::string text = r.text;
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    queue.mails.push_back(Netmail{r.header[0], r.header[1], *address, r.header[3], r.header[4],
                                  r.header[5], r.header[6], text});
    // The start is where the last record ended, so empty lines before this one belong to its bytes
    // and are removed with it.
    queue.raw.push_back(bytes.substr(start, pos - start));
  }
  return queue;
}

void RemoveQueued(const BoardFiles& board, const QueuedNetmail& sent) {
  const std::string path = NetmailQueuePath(board);
  FileLock lock(path);
  std::string bytes = TryReadFile(path).value_or("");
  // Each stored copy erases one match at most, so of two identical records with one sent, one
  // stays.
  for (const std::string& raw : sent.raw) {
    size_t at = bytes.find(raw);
    if (at != std::string::npos) bytes.erase(at, raw.size());
  }
  if (bytes.find_first_not_of("\r\n") == std::string::npos) {
    RemoveFile(path);
  } else {
    WriteFileAtomic(path, bytes);
  }
}

std::string NetmailNote(const NetAddress& from, std::string_view msgid) {
  std::string note = kNotePrefix + FormatAddress(from);
  if (!msgid.empty()) note += " " + std::string(msgid);
  return note;
}

std::optional<NetmailOrigin> ParseNetmailNote(std::string_view note) {
  if (!note.starts_with(kNotePrefix)) return std::nullopt;
  note.remove_prefix(4);
  // Only the first blank splits, so an MSGID keeps its own: "FTN 21:1/100 abc 12" gives 21:1/100
  // and "abc 12".
  size_t blank = note.find(' ');
  auto address = ParseAddress(note.substr(0, blank));
  if (!address) return std::nullopt;
  return NetmailOrigin{*address, blank == std::string_view::npos ? "" : std::string(note.substr(blank + 1))};
}

}  // namespace tolvan

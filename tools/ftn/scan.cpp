#include "ftn/scan.h"

#include <ctime>
#include <filesystem>
#include <map>

#include "data/base_files.h"
#include "data/base_list.h"
#include "data/message_record.h"
#include "ftn/checksum.h"
#include "ftn/ftn_date.h"
#include "ftn/message_text.h"
#include "ftn/outbound.h"
#include "ftn/packet.h"
#include "os/files.h"

namespace ftn {

namespace {

constexpr const char* kMarksFile = "\\ftn\\marks.dat";
constexpr const char* kOutFolder = "\\ftn\\out";
// The mark of a base that was empty when it was marked: every message after it is new.
constexpr const char* kEmptyMark = "-";
constexpr const char* kEveryone = "Everyone";
constexpr const char* kAll = "All";

using Marks = std::map<std::string, std::string>;

Marks ReadMarks(const std::string& path) {
  Marks marks;
  auto reader = tolvan::LineReader::TryOpen(path);
  if (!reader) return marks;
  for (std::string line; reader->Next(line);) {
    size_t blank = line.find(' ');
    if (blank != std::string::npos) marks[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return marks;
}

void WriteMarks(const std::string& path, const Marks& marks) {
  std::vector<std::string> lines;
  for (const auto& [tag, mark] : marks) lines.push_back(tag + " " + mark);
  tolvan::WriteFileAtomic(path, tolvan::CrLfLines(lines));
}

struct StoredMessage {
  tolvan::MessageRecord record;
  std::string_view bytes;  // the record less its number line
  uint32_t hash = 0;       // of `bytes`: the scan mark, and the MSGID with the base's stem
};

// The whole records of a base, up to a damaged tail.
std::vector<StoredMessage> ReadBase(const std::string& data) {
  std::vector<StoredMessage> out;
  const std::string_view all(data);
  size_t pos = 0;
  while (true) {
    StoredMessage m;
    size_t start = pos;
    if (tolvan::ParseMessageRecord(all, pos, m.record) != tolvan::ParseResult::Ok) break;
    start = all.find_first_not_of("\r\n", start);  // the empty lines before the record
    size_t lineEnd = all.find('\n', start);
    m.bytes = all.substr(lineEnd + 1, pos - lineEnd - 1);
    m.hash = RecordHash(m.bytes);
    out.push_back(std::move(m));
  }
  return out;
}

bool FromNetwork(const tolvan::MessageRecord& r) {
  return !r.authorNote.empty() && r.authorNote.front() == kKludge;
}

// The reply heading the board's reader puts at the top of a reply: "|3<tag> [Reply To] |1
// <title> |3[By] |1<author>".
bool ReplyHeading(const std::string& text, const std::string& replyTag, std::string& title,
                  std::string& author) {
  const std::string start = "|3" + replyTag + " [Reply To] |1";
  const std::string by = " |3[By] |1";
  if (!text.starts_with(start)) return false;
  size_t lineEnd = text.find("\r\n");
  std::string line = text.substr(start.size(), lineEnd == std::string::npos ? std::string::npos
                                                                             : lineEnd - start.size());
  size_t at = line.rfind(by);
  if (at == std::string::npos) return false;
  title = line.substr(0, at);
  author = line.substr(at + by.size());
  return true;
}

std::string MsgidOf(const StoredMessage& m, const Address& ours, const std::string& stem) {
  const std::string prefix = std::string(1, kKludge) + "MSGID: ";
  if (FromNetwork(m.record))
    return m.record.authorNote.starts_with(prefix) ? m.record.authorNote.substr(prefix.size()) : "";
  return LocalMsgid(ours, stem, m.hash);
}

// The MSGID of the message a reply answers: the latest earlier one with its title and author.
std::string ReplyTarget(const std::vector<StoredMessage>& base, size_t index,
                        const std::string& replyTag, const Address& ours, const std::string& stem) {
  std::string title, author;
  if (!ReplyHeading(base[index].record.text, replyTag, title, author)) return "";
  for (size_t i = index; i-- > 0;) {
    const tolvan::MessageRecord& r = base[i].record;
    if (r.title == title && r.from == author) return MsgidOf(base[i], ours, stem);
  }
  return "";
}

std::string Tzutc() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  long minutes = local.tm_gmtoff / 60;
  char out[48];
  std::snprintf(out, sizeof out, "%s%02ld%02ld", minutes < 0 ? "-" : "", std::labs(minutes) / 60,
                std::labs(minutes) % 60);
  return out;
}

PacketHeader HeaderNow(tolvan::Clock& clock, const FtnConfig& config) {
  PacketHeader h;
  h.from = config.address;
  h.to = config.uplink;
  const std::string date = clock.DateText(), time = clock.TimeText();
  h.month = tolvan::ParseWholeNumber(date.substr(0, 2));
  h.day = tolvan::ParseWholeNumber(date.substr(3, 2));
  h.year = tolvan::ParseWholeNumber(date.substr(6, 4));
  h.hour = tolvan::ParseWholeNumber(time.substr(0, 2));
  h.minute = tolvan::ParseWholeNumber(time.substr(3, 2));
  h.second = tolvan::ParseWholeNumber(time.substr(6, 2));
  h.password = config.password;
  return h;
}

// A name no packet of ours has had yet, from the time of day.
std::string NewPacketPath(const std::string& folder) {
  uint32_t stamp = static_cast<uint32_t>(std::time(nullptr));
  for (;; ++stamp) {
    std::string path = folder + "/" + Hex8(stamp) + ".pkt";
    if (!tolvan::FileExists(path)) return path;
  }
}

std::string Plain(std::string_view field) {
  std::string text = PlainNetworkText(field);
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace

std::string LocalMsgid(const Address& ours, const std::string& fileStem, uint32_t recordHash) {
  return FormatAddress(ours) + " " + Hex8(RecordHash(fileStem, recordHash));
}

ScanResult Scan(Board& board, const FtnConfig& config, DupeFile& dupes, FtnLog& log) {
  const std::string marksPath = board.HomePath(kMarksFile);
  tolvan::MakeDirectories(board.HomePath("\\ftn"));
  Marks marks = ReadMarks(marksPath);
  Packet packet;
  packet.header = HeaderNow(board.clock(), config);
  std::vector<std::string> sentKeys;
  const EchoFrame frame =
      MakeEchoFrame(Tzutc(), board.identity().bbsName, config.address, config.uplink);
  for (const AreaLink& area : config.areas) {
    auto base = tolvan::FindMessageBase(board.files(), area.baseNumber);
    if (!base) {
      log.Write("scan", "area " + area.tag + ": no base " + std::to_string(area.baseNumber) +
                            " in bases.dat; skipped");
      continue;
    }
    const std::string data =
        tolvan::TryReadFile(tolvan::PathsFor(board.files(), *base).messages).value_or("");
    std::vector<StoredMessage> messages = ReadBase(data);
    const std::string end = messages.empty() ? kEmptyMark : Hex8(messages.back().hash);
    auto mark = marks.find(area.tag);
    if (mark == marks.end()) {
      marks[area.tag] = end;
      log.Write("scan", "area " + area.tag + ": first scan, " + std::to_string(messages.size()) +
                            " messages already there stay home");
      continue;
    }
    // Messages after the marked one are new; when it was purged meanwhile, all are.
    size_t first = 0;
    for (size_t i = messages.size(); mark->second != kEmptyMark && i-- > 0;) {
      if (Hex8(messages[i].hash) == mark->second) {
        first = i + 1;
        break;
      }
    }
    int sentHere = 0;
    for (size_t i = first; i < messages.size(); ++i) {
      const tolvan::MessageRecord& r = messages[i].record;
      if (FromNetwork(r)) continue;
      const std::string msgid = LocalMsgid(config.address, base->fileStem, messages[i].hash);
      PackedMessage m;
      m.origNode = config.address.node;
      m.origNet = config.address.net;
      m.destNode = config.uplink.node;
      m.destNet = config.uplink.net;
      m.dateTime = FormatFtnDate(r.date, r.time);
      m.to = r.to == kEveryone ? kAll : Plain(r.to);
      m.from = Plain(r.from);
      m.subject = Plain(r.title);
      m.text = BuildEchoBody(
          area.tag, msgid,
          ReplyTarget(messages, i, board.config().replyTag, config.address, base->fileStem),
          r.text, frame);
      packet.messages.push_back(std::move(m));
      sentKeys.push_back(area.tag + " " + msgid);
      ++sentHere;
    }
    marks[area.tag] = end;
    if (sentHere) log.Write("scan", "area " + area.tag + ": " + std::to_string(sentHere) + " out");
  }
  ScanResult result;
  if (!packet.messages.empty()) {
    // binkd is given the packet by its full path.
    const std::string folder =
        std::filesystem::path(board.HomePath(kOutFolder)).lexically_normal().string();
    tolvan::MakeDirectories(folder);
    result.packetPath = NewPacketPath(folder);
    tolvan::WriteFileAtomic(result.packetPath, WritePacket(packet));
    QueueForUplink(FloPath(config.outbound, config.address.zone, config.uplink),
                   result.packetPath);
    result.sent = static_cast<int>(packet.messages.size());
    log.Write("scan", std::to_string(result.sent) + " messages in " + result.packetPath + " for " +
                          FormatAddress(config.uplink));
  }
  // The marks move only once the packet is with binkd: a scan cut short sends again.
  WriteMarks(marksPath, marks);
  dupes.Add(sentKeys);
  return result;
}

}  // namespace ftn

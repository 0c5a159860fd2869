/*
 * Gathers what was posted in the networked bases since the last scan, and the queued netmail, into
 * packets for the uplinks. Scan drives one Scanner: its constructor reads the marks and prepares
 * an Outgoing for each uplink, Areas and Netmail append messages to those, and Send closes the
 * packets and queues them for binkd. The new marks stay in memory until Send has queued the
 * packets, so a failure before that leaves the stored marks alone. MarkAreaEnds computes its marks
 * as a scan does, from the hash of a base's last record, so the next scan can find them again.
 */
#include "ftn/scan.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

#include "data/base_files.h"
#include "data/base_list.h"
#include "data/message_record.h"
#include "data/netmail_queue.h"
#include "ftn/checksum.h"
#include "ftn/ftn_date.h"
#include "ftn/marks_file.h"
#include "ftn/message_text.h"
#include "ftn/outbound.h"
#include "ftn/packet.h"
#include "ftn/packet_file.h"
#include "os/files.h"

namespace ftn {

namespace {

constexpr const char* kMarksFile = "\\ftn\\marks.dat";
constexpr const char* kOutFolder = "\\ftn\\out";
constexpr const char* kEveryone = "Everyone";
constexpr const char* kAll = "All";

// Tells a message that came in from the network by the kludge character that begins its author
// note. Such messages are not sent out again, or they would go back to where they came from.
bool FromNetwork(const tolvan::MessageRecordView& r) {
  return !r.authorNote.empty() && r.authorNote.front() == kKludge;
}

// A base's records, read once as views into its bytes (nothing is copied but what goes out).
class BaseRecords {
 public:
  // The views in records_ and hashed_ point into data_, so the object has to stay where it was
  // built: a copy would still look into the first one's bytes. Reading ends at the first record
  // that does not parse, and what follows it is not counted.
  explicit BaseRecords(std::string data) : data_(std::move(data)) {
    const std::string_view all(data_);
    size_t pos = 0;
    for (tolvan::MessageRecordView r;;) {
      const size_t start = pos;
      if (tolvan::ParseMessageRecordView(all, pos, r) != tolvan::ParseResult::Ok) break;
      const size_t numberStart = static_cast<size_t>(r.numberLine.data() - all.data());
      const size_t lineEnd = all.find('\n', std::max(start, numberStart));
      records_.push_back(r);
      // Keeps the record from the line after its number line up to its end. With the number line
      // ending at 105 and the record at 180, that is 74 bytes from 106 on.
      hashed_.push_back(all.substr(lineEnd + 1, pos - lineEnd - 1));
    }
    hashes_.resize(records_.size());
  }
  size_t Count() const { return records_.size(); }
  size_t Bytes() const { return data_.size(); }
  // The hash of the record less its number line (which a purge changes): the scan mark, and
  // the MSGID with the base's stem.
  uint32_t Hash(size_t i) {
    // Computed at the first request and kept. The optional tells a record not yet hashed from one
    // whose hash happens to be 0.
    if (!hashes_[i]) hashes_[i] = RecordHash(hashed_[i]);
    return *hashes_[i];
  }
  // The hashes of the records from `first` on that go out, taken together.
  void HashOutgoing(size_t first) {
    // `which` remembers the record behind each text, so that hashes[k] finds its way back to the
    // right place. With six records, first = 3, record 4 from the network and record 5 hashed
    // already, just record 3 is passed on.
    std::vector<size_t> which;
    std::vector<std::string_view> texts;
    for (size_t i = first; i < Count(); ++i) {
      if (hashes_[i] || FromNetwork(records_[i])) continue;
      which.push_back(i);
      texts.push_back(hashed_[i]);
    }
    std::vector<uint32_t> hashes(texts.size());
    RecordHashes(texts, hashes);
    for (size_t k = 0; k < which.size(); ++k) hashes_[which[k]] = hashes[k];
  }
  const tolvan::MessageRecordView& Record(size_t i) const { return records_[i]; }

 private:
  std::string data_;
  std::vector<tolvan::MessageRecordView> records_;
  std::vector<std::string_view> hashed_;
  // Runs parallel to records_ and hashed_: the same index means the same record in all three.
  std::vector<std::optional<uint32_t>> hashes_;
};

// The reply heading the board's reader puts at the top of a reply: "|3<tag> [Reply To] |1
// <title> |3[By] |1<author>".
bool ReplyHeading(std::string_view text, const std::string& start, std::string_view& title,
                  std::string_view& author) {
  const std::string_view by = " |3[By] |1";
  if (!text.starts_with(start)) return false;
  const size_t lineEnd = text.find("\r\n");
  std::string_view line = text.substr(0, lineEnd).substr(start.size());
  // The last separator counts, so a title that contains the same characters stays whole. In "Hello
  // |3[By] |1Ann" it is found at 5 and is 10 long, which leaves the title "Hello" and the author
  // from 15 on. Both results are views into `text`.
  size_t at = line.rfind(by);
  if (at == std::string_view::npos) return false;
  title = line.substr(0, at);
  author = line.substr(at + by.size());
  return true;
}

std::string Tzutc() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The offset from UTC as hours and minutes, with a sign just for the negative ones: -12600
  // seconds are -210 minutes and give "-0330", 19800 give "0530". The absolute values keep a
  // second minus out of the minutes.
  long minutes = local.tm_gmtoff / 60;
  char out[48];
  std::snprintf(out, sizeof out, "%s%02ld%02ld", minutes < 0 ? "-" : "", std::labs(minutes) / 60,
                std::labs(minutes) % 60);
  return out;
}

PacketHeader HeaderNow(tolvan::Clock& clock, const Address& from, const tolvan::Uplink& to) {
  PacketHeader h;
  h.from = from;
  h.to = to.address;
  const std::string date = clock.DateText(), time = clock.TimeText();
  // The parts are cut out by position: month, day and a four-digit year at 0, 3 and 6, then hour,
  // minute and second at the same places. A date text of "03-09-2026" gives month 3, day 9 and
  // year 2026.
  h.month = tolvan::ParseWholeNumber(date.substr(0, 2));
  h.day = tolvan::ParseWholeNumber(date.substr(3, 2));
  h.year = tolvan::ParseWholeNumber(date.substr(6, 4));
  h.hour = tolvan::ParseWholeNumber(time.substr(0, 2));
  h.minute = tolvan::ParseWholeNumber(time.substr(3, 2));
  h.second = tolvan::ParseWholeNumber(time.substr(6, 2));
  h.password = to.password;
  return h;
}

// A header field as plain network text, into `out` (whose room is kept from message to
// message).
void Plain(std::string_view field, std::string& out) {
  out.clear();
  AppendPlainNetworkText(out, field);
  // A header field is no line of text, so the last byte of the converted text is taken off. The
  // check is needed because pop_back on an empty string is undefined.
  if (!out.empty()) out.pop_back();
}

std::string Plain(std::string_view field) {
  std::string text;
  Plain(field, text);
  return text;
}

// One uplink's packet, written as it is made.
struct Outgoing {
  Outgoing(const tolvan::Uplink& uplink, std::string folder) : uplink(&uplink), packet(std::move(folder)) {}
  // The buffer of the packet, its header written first.
  std::string& Bytes() {
    // Asking for the buffer creates the file, so this is called just when there is something to
    // send. `begun` has to remember the header, because the buffer is empty again after each write
    // to the file and its size says nothing.
    std::string& bytes = packet.Bytes();
    if (!begun) AppendPacketHeader(bytes, header);
    begun = true;
    return bytes;
  }
  // Points into the config's list of uplinks, which must outlive the scan; Route compares this
  // pointer to find the packet.
  const tolvan::Uplink* uplink;
  Address from;
  EchoFrame frame;
  PacketHeader header;
  PacketFile packet;
  bool begun = false;
  int messages = 0;
};

class Scanner {
 public:
  Scanner(Board& board, const FtnConfig& config, FtnLog& log)
      : board_(board), config_(config), log_(log), read_(ReadMarks(board.HomePath(kMarksFile))),
        marks_(read_.marks) {
    const std::string tz = Tzutc();
    // binkd is given the packet by its full path.
    const std::string folder =
        std::filesystem::path(board_.HomePath(kOutFolder)).lexically_normal().string();
    tolvan::MakeDirectories(folder);
    // With the room taken beforehand, adding an uplink does not move the packets already made.
    out_.reserve(config.uplinks.size());
    for (const tolvan::Uplink& u : config.uplinks) {
      Outgoing& out = out_.emplace_back(u, folder);
      out.from = config.AkaFor(u.address.zone);
      out.frame = MakeEchoFrame(tz, board.identity().bbsName, out.from, u.address);
      out.header = HeaderNow(board.clock(), out.from, u);
    }
  }

  void Areas() {
    for (Outgoing& out : out_)
      for (const tolvan::AreaLink& area : out.uplink->areas) Area(out, area);
  }

  void Netmail() {
    queue_ = tolvan::ReadNetmailQueue(board_.files());
    for (size_t i = 0; i < queue_.mails.size(); ++i) {
      const tolvan::Netmail& mail = queue_.mails[i];
      Outgoing& out = Route(mail.address.zone);
      const Address from = config_.AkaFor(mail.address.zone);
      // raw[i] belongs to mails[i]. The ID comes from the queued bytes, so a netmail sent again
      // after a scan was cut short carries the same MSGID, as long as the address is the same.
      const std::string msgid = FormatAddress(from) + " " + Hex8(RecordHash(queue_.raw[i]));
      PackedMessage m;
      m.origNode = from.node;
      m.origNet = from.net;
      m.destNode = mail.address.node;
      m.destNet = mail.address.net;
      m.attribute = kAttributePrivate;
      m.dateTime = FormatFtnDate(mail.date, mail.time);
      m.to = Plain(mail.to);
      m.from = Plain(mail.from);
      m.subject = Plain(mail.title);
      std::string& bytes = out.Bytes();
      AppendMessageHead(bytes, m);
      bytes += BuildNetmailBody(from, mail.address, msgid, mail.replyTo, mail.text, out.frame);
      EndMessage(bytes);
      ++out.messages;
      log_.Write("scan", "netmail from " + m.from + " for " + m.to + "@" +
                             FormatAddress(mail.address) + " through " +
                             FormatAddress(out.uplink->address));
    }
  }

  // Each packet with something in it to binkd; then the marks move and the queued netmail
  // goes, so that a scan cut short sends again rather than loses.
  ScanResult Send() {
    ScanResult result;
    for (Outgoing& out : out_) {
      // Without messages the packet's file was never opened, and Finish needs an open one.
      if (!out.messages) continue;
      EndPacket(out.Bytes());
      // Finish comes before the queueing, so binkd is not pointed at a packet that is still
      // incomplete or not yet synced.
      const std::string path = out.packet.Finish();
      QueueForUplink(FloPath(config_.outbound, config_.Main().zone, out.uplink->address), path);
      result.sent += out.messages;
      result.packets.push_back(path);
      log_.Write("scan", std::to_string(out.messages) + " messages in " + path + " for " +
                             FormatAddress(out.uplink->address));
    }
    // Done even when no packet went out, since a first scan or a run of network messages moves
    // marks too.
    UpdateMarks(board_.HomePath(kMarksFile), read_, marks_);
    if (!queue_.mails.empty()) tolvan::RemoveQueued(board_.files(), queue_);
    return result;
  }

 private:
  Outgoing& Route(int zone) {
    const tolvan::Uplink& via = config_.RouteFor(zone);
    for (Outgoing& out : out_)
      if (out.uplink == &via) return out;
    // The fallback needs at least one uplink in the config.
    return out_.front();
  }

  void Area(Outgoing& out, const tolvan::AreaLink& area) {
    auto base = tolvan::FindMessageBase(board_.files(), area.baseNumber);
    if (!base) {
      // The area's mark is left as it is, so when the base is back the scan goes on from there.
      log_.Write("scan", "area " + area.tag + ": no base " + std::to_string(area.baseNumber) +
                             " in bases.dat; skipped");
      return;
    }
    BaseRecords records(
        tolvan::TryReadFile(tolvan::PathsFor(board_.files(), *base).messages).value_or(""));
    const size_t count = records.Count();
    // Taken from the same reading of the file as the messages below. What a caller posts meanwhile
    // lies behind this mark and goes out next time.
    const std::string end = count ? Hex8(records.Hash(count - 1)) : kEmptyMark;
    auto mark = marks_.find(area.tag);
    if (mark == marks_.end()) {
      marks_[area.tag] = end;
      log_.Write("scan", "area " + area.tag + ": first scan, " + std::to_string(count) +
                             " messages already there stay home");
      return;
    }
    // Messages after the marked one are new; when it was purged meanwhile, all are.
    size_t first = 0;
    // Searches from the end, where the mark usually is. With 5 records and the mark on record 2,
    // `i` runs 4, 3, 2 and `first` becomes 3; a mark on the last record makes `first` 5, and
    // nothing goes out. The empty mark skips the search and leaves `first` at 0.
    for (size_t i = count; mark->second != kEmptyMark && i-- > 0;) {
      if (Hex8(records.Hash(i)) == mark->second) {
        first = i + 1;
        break;
      }
    }
    records.HashOutgoing(first);
    const std::string ours = FormatAddress(out.from) + " ";
    const std::string replyStart = "|3" + board_.config().replyTag + " [Reply To] |1";
    int sentHere = 0;
    PackedMessage m;
    m.origNode = out.from.node;
    m.origNet = out.from.net;
    m.destNode = out.uplink->address.node;
    m.destNet = out.uplink->address.net;
    std::string msgid;
    for (size_t i = first; i < count; ++i) {
      const tolvan::MessageRecordView& r = records.Record(i);
      if (FromNetwork(r)) continue;
      // Builds in place the same ID that LocalMsgid returns. The two must stay alike, or replies
      // would name a MSGID that no message was sent with.
      msgid.assign(ours);
      AppendHex8(msgid, RecordHash(base->fileStem, records.Hash(i)));
      FormatFtnDate(r.date, r.time, m.dateTime);
      if (r.to == kEveryone) {
        m.to = kAll;
      } else {
        Plain(r.to, m.to);
      }
      Plain(r.from, m.from);
      Plain(r.title, m.subject);
      std::string& bytes = out.Bytes();
      AppendMessageHead(bytes, m);
      AppendEchoBody(bytes, area.tag, msgid,
                     ReplyTarget(records, i, replyStart, out.from, base->fileStem), r.text,
                     out.frame);
      EndMessage(bytes);
      // Called between messages, so the buffer grows to about the spill size plus one message,
      // however many go out.
      out.packet.Spill();
      ++sentHere;
    }
    out.messages += sentHere;
    // The mark moves past network messages as well, so they are not gone through again at the next
    // scan.
    marks_[area.tag] = end;
    if (sentHere) log_.Write("scan", "area " + area.tag + ": " + std::to_string(sentHere) + " out");
  }

  // The MSGID of the message a reply answers: the latest earlier one with its title and author.
  std::string ReplyTarget(BaseRecords& records, size_t index, const std::string& replyStart,
                          const Address& ours, const std::string& stem) {
    std::string_view title, author;
    if (!ReplyHeading(records.Record(index).text, replyStart, title, author)) return "";
    // Goes backwards from the message before the reply, so of several with the same title and
    // author the nearest wins. A network message gives the ID in its author note, or nothing when
    // the note holds another kludge; a local one gets the ID it has under this uplink's address.
    for (size_t i = index; i-- > 0;) {
      const tolvan::MessageRecordView& r = records.Record(i);
      if (r.title != title || r.from != author) continue;
      const std::string prefix = std::string(1, kKludge) + "MSGID: ";
      if (FromNetwork(r))
        return r.authorNote.starts_with(prefix) ? std::string(r.authorNote.substr(prefix.size())) : "";
      return LocalMsgid(ours, stem, records.Hash(i));
    }
    return "";
  }

  Board& board_;
  const FtnConfig& config_;
  FtnLog& log_;
  // Must be declared before marks_, which starts as a copy of it. This one stays as read, and
  // UpdateMarks is given both.
  const MarksFile read_;
  Marks marks_;
  std::vector<Outgoing> out_;
  tolvan::QueuedNetmail queue_;
};

}  // namespace

std::string LocalMsgid(const Address& ours, const std::string& fileStem, uint32_t recordHash) {
  return FormatAddress(ours) + " " + Hex8(RecordHash(fileStem, recordHash));
}

ScanResult Scan(Board& board, const FtnConfig& config, FtnLog& log) {
  tolvan::MakeDirectories(board.HomePath("\\ftn"));
  // When a step throws, the scanner's packets go with it and an unfinished file is removed. The
  // stored marks and the queue are touched last, in Send.
  Scanner scanner(board, config, log);
  scanner.Areas();
  scanner.Netmail();
  return scanner.Send();
}

void MarkAreaEnds(Board& board, const FtnConfig& config) {
  tolvan::MakeDirectories(board.HomePath("\\ftn"));
  const std::string path = board.HomePath(kMarksFile);
  const MarksFile read = ReadMarks(path);
  Marks marks = read.marks;
  for (const tolvan::Uplink& u : config.uplinks) {
    for (const tolvan::AreaLink& area : u.areas) {
      // An existing mark is kept: moving it to the end would pass over messages that have not been
      // sent yet.
      if (marks.count(area.tag)) continue;
      auto base = tolvan::FindMessageBase(board.files(), area.baseNumber);
      BaseRecords records(
          base ? tolvan::TryReadFile(tolvan::PathsFor(board.files(), *base).messages).value_or("")
               : "");
      // An empty base gets the empty mark, from which the next scan takes all it finds.
      marks[area.tag] = records.Count() ? Hex8(records.Hash(records.Count() - 1)) : kEmptyMark;
    }
  }
  UpdateMarks(path, read, marks);
}

}  // namespace ftn

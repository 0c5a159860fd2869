#include "ftn/toss.h"

#include <cctype>
#include <functional>
#include <map>

#include "data/base_files.h"
#include "data/base_list.h"
#include "data/mailbox.h"
#include "data/netmail_queue.h"
#include "data/post_message.h"
#include "data/user_files.h"
#include "ftn/checksum.h"
#include "ftn/ftn_date.h"
#include "ftn/message_text.h"
#include "os/files.h"
#include "os/zip_entries.h"
#include "text/letter_case.h"
#include "text/log_text.h"

namespace ftn {

namespace {

constexpr const char* kBadFolder = "\\ftn\\bad";
constexpr const char* kBadMailLog = "\\ftn\\badmail.log";

std::string Lower(const std::string& s) { return tolvan::ToLower(s); }

// Letter case does not count. When no password is configured, only a packet with an empty one
// passes.
bool SamePassword(const std::string& a, const std::string& b) {
  return Lower(a) == Lower(b);
}

bool IsPacketName(const std::string& name) { return Lower(name).ends_with(".pkt"); }

// Bundles are named by the day of the week: .mo0 .. .su9 (and letters).
bool IsBundleName(const std::string& name) {
  // For "0001FFFE.MO3" the dot stands fourth from the end, the day is "mo" and the last character
  // is 3, so it is a bundle. The length test comes first because size() - 4 would wrap round on a
  // shorter name.
  std::string n = Lower(name);
  if (n.size() < 4 || n[n.size() - 4] != '.') return false;
  std::string day = n.substr(n.size() - 3, 2);
  static const char* kDays[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
  for (const char* d : kDays)
    if (day == d) return std::isalnum(static_cast<unsigned char>(n.back()));
  return false;
}

// Date and time come as a pair, both from the message or both from the board's clock, never one of
// each.
std::string BoardDate(tolvan::Clock& clock, const PackedMessage& m, std::string& time) {
  if (auto parsed = ParseFtnDate(m.dateTime)) {
    time = parsed->time;
    return parsed->date;
  }
  time = clock.TimeText();
  return clock.DateText();
}

// Moves a refused file whole into the bad folder, under a name not taken there.
std::string MoveToBad(Board& board, const std::string& path) {
  const std::string folder = board.HomePath(kBadFolder);
  tolvan::MakeDirectories(folder);
  // Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is the name.
  std::string name = path.substr(path.rfind('/') + 1);
  std::string target = folder + "/" + name;
  // When a.pkt is taken the file becomes a.pkt.1, then a.pkt.2, so an earlier refused file is not
  // replaced.
  for (int n = 1; tolvan::FileExists(target); ++n) target = folder + "/" + name + "." + std::to_string(n);
  tolvan::RenameFile(path, target);
  return target;
}

void LogBadMail(Board& board, FtnLog& log, const std::string& why, const PackedMessage& m,
                std::string_view text) {
  log.Write("toss", "bad mail: " + why + " (from " + m.from + ", to " + m.to + ", \"" + m.subject +
                        "\"); kept in ftn/badmail.log");
  using tolvan::VisibleControls;
  std::string entry = "=== " + why + "\r\nFrom: " + VisibleControls(m.from) +
                      "\r\nTo: " + VisibleControls(m.to) + "\r\nSubject: " +
                      VisibleControls(m.subject) + "\r\nDate: " + VisibleControls(m.dateTime) +
                      "\r\n";
  // The sysop reads the log on a terminal: the text's lines stay lines, nothing else in it
  // acts on the terminal.
  while (!text.empty()) {
    size_t end = text.find('\r');
    entry += VisibleControls(text.substr(0, end));
    entry += "\r\n";
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  entry += "\r\n";
  tolvan::AppendRecord(board.HomePath(kBadMailLog), entry);
}

void LogBadMail(Board& board, FtnLog& log, const std::string& why, const PackedMessage& m) {
  LogBadMail(board, log, why, m, m.text);
}

// The area is part of the key, so one message sent to two areas is stored in both. In the hashed
// form the line breaks between the fields keep "ab" and "c" apart from "a" and "bc".
std::string DupeKey(const std::string& area, const IncomingBody& body, const PackedMessage& m) {
  if (!body.msgid.empty()) return area + " " + body.msgid;
  // Without a MSGID the message itself is its key.
  return area + " #" + Hex8(Crc32(m.from + "\n" + m.to + "\n" + m.subject + "\n" + m.dateTime +
                                  "\n" + m.text));
}

// A name as callers type theirs at log-on: the first letter of every word capitalised.
std::string WordCaps(const std::string& name) {
  // "MARY ann" becomes "Mary Ann". Only a blank starts a new word, so a letter after a hyphen or
  // an apostrophe stays small.
  std::string out = tolvan::ToLower(name);
  for (size_t i = 0; i < out.size(); ++i)
    if (i == 0 || out[i - 1] == ' ') out[i] = tolvan::ToUpper(out.substr(i, 1))[0];
  return out;
}

// The sender's point and the addressee's, as a kludge writes them; 0 for none or nonsense.
int PointOf(int kludge) { return kludge > 0 && kludge <= 65535 ? kludge : 0; }

// The zone of an INTL half ("21:1/100"), or `fallback` without one.
int IntlZone(std::string_view half, int fallback) {
  auto a = ParseAddress(half);
  return a && a->zone ? a->zone : fallback;
}

class Storer {
 public:
  Storer(Board& board, const FtnConfig& config, DupeFile& dupes, FtnLog& log, TossResult& result,
         const PacketHeader& header, const Address& at, const tolvan::Uplink& from)
      : board_(board), config_(config), dupes_(dupes), log_(log), result_(result), header_(header),
        at_(at), from_(from) {}

  void Echo(const PackedMessage& m, const IncomingBody& body) {
    const tolvan::Uplink* carrier = nullptr;
    const AreaLink* area = config_.AreaByTag(body.area, &carrier);
    const tolvan::MessageBase* base = area ? Base(*area) : nullptr;
    if (!base || carrier != &from_) {
      LogBadMail(board_, log_,
                 !area      ? "unknown area " + body.area
                 : !base    ? "area " + body.area + " has no base " +
                               std::to_string(area->baseNumber) + " in bases.dat"
                            : "area " + body.area + " comes from " +
                                  FormatAddress(carrier->address) + ", not " +
                                  FormatAddress(from_.address),
                 m);
      ++result_.badMail;
      return;
    }
    const std::string key = DupeKey(body.area, body, m);
    if (dupes_.Seen(key) || OurOwn(body.msgid)) {
      ++result_.dupes;
      return;
    }
    tolvan::MessageRecord header;
    header.from = BoardField(m.from, body.chrs, kStoredNameMax);
    header.to = BoardField(m.to, body.chrs, kStoredNameMax);
    if (header.to.empty() || Lower(header.to) == "all") header.to = "Everyone";
    header.authorNote = std::string(1, kKludge) + "MSGID: " + BoardField(body.msgid, "", 72);
    header.title = BoardField(m.subject, body.chrs, kStoredTitleMax);
    header.date = BoardDate(board_.clock(), m, header.time);
    const int maxMessages = tolvan::MaxMessagesOf(*base);
    tolvan::StoreResult stored = tolvan::AppendToBase(tolvan::PathsFor(board_.files(), *base),
                                                      header, BoardText(body.text, body.chrs),
                                                      maxMessages);
    // A message stored into a full base replaces the one the purge removed.
    if (stored.number - 1 != maxMessages) ++raised_;
    dupes_.Add(key);
    ++result_.stored;
  }

  void Netmail(const PackedMessage& m, const IncomingBody& body) {
    // INTL names the zones: "INTL <to> <from>"; without it both are the packet's.
    const size_t blank = body.intl.find(' ');
    const std::string_view intl = body.intl;
    const Address to{IntlZone(intl.substr(0, blank), at_.zone), m.destNet, m.destNode,
                     PointOf(body.topt)};
    const int packetZone = header_.from.zone ? header_.from.zone : at_.zone;
    const Address sender{
        IntlZone(blank == std::string::npos ? "" : intl.substr(blank + 1), packetZone), m.origNet,
        m.origNode, PointOf(body.fmpt)};
    if (!config_.IsOurs(to)) {
      const bool ourPoint = config_.IsOurs({to.zone, to.net, to.node, 0});
      LogBadMail(board_, log_,
                 "netmail for " + FormatAddress(to) +
                     (ourPoint ? ", a point behind this board (points are not served)"
                               : ", not this board (transit netmail is not passed on)"),
                 m);
      ++result_.badMail;
      return;
    }
    const std::string key = DupeKey("NETMAIL", body, m);
    if (dupes_.Seen(key)) {
      ++result_.dupes;
      return;
    }
    std::string name = BoardField(m.to, body.chrs, kNameMax);
    // Names are listed as callers type them at log-on, first letters capitalised.
    auto user = tolvan::FindListedUser(board_.files(), name);
    if (!user) user = tolvan::FindListedUser(board_.files(), WordCaps(name));
    if (!user) {
      LogBadMail(board_, log_, "netmail for " + name + ", who is no user here", m);
      ++result_.badMail;
      return;
    }
    tolvan::MailRecord mail;
    // The whole name: a reply goes back to it.
    mail.from = BoardField(m.from, body.chrs, kNameMax);
    mail.fromNote = tolvan::NetmailNote(sender, BoardField(body.msgid, "", 72));
    mail.title = BoardField(m.subject, body.chrs, kStoredTitleMax);
    mail.date = BoardDate(board_.clock(), m, mail.time);
    mail.text = BoardText(body.text, body.chrs);
    tolvan::AppendMailRecord(board_.files(), user->number, mail);
    dupes_.Add(key);
    ++result_.stored;
  }

  // The system total follows the packet's stores in one rewrite of status.dat.
  void RaiseTotal() {
    if (raised_) tolvan::RaiseSystemTotal(board_.files(), raised_);
    // Back to zero, so a second call would not add the same messages again.
    raised_ = 0;
  }

 private:
  // bases.dat is read once per packet for each base it stores into.
  const tolvan::MessageBase* Base(const AreaLink& area) {
    auto found = bases_.find(area.baseNumber);
    if (found != bases_.end()) return &found->second;
    auto base = tolvan::FindMessageBase(board_.files(), area.baseNumber);
    if (!base) return nullptr;
    // The pointer stays valid while more bases are added, since a std::map does not move its
    // entries. A base that was not found is not remembered and is looked up again for the next
    // message.
    return &bases_.emplace(area.baseNumber, *base).first->second;
  }

  // A message of our own coming back: its MSGID starts with one of our addresses.
  bool OurOwn(std::string_view msgid) const {
    size_t blank = msgid.find(' ');
    auto a = ParseAddress(msgid.substr(0, blank));
    return blank != std::string_view::npos && a && config_.IsOurs(*a);
  }

  Board& board_;
  const FtnConfig& config_;
  DupeFile& dupes_;
  FtnLog& log_;
  TossResult& result_;
  const PacketHeader& header_;
  const Address at_;
  const tolvan::Uplink& from_;
  std::map<int, tolvan::MessageBase> bases_;
  int64_t raised_ = 0;
};

// Why a packet is refused as a whole; empty when it passes. Zone 0 in the header (as older
// mailers write it) stands for ours.
std::string Refusal(const FtnConfig& config, std::string_view bytes, Packet& packet) {
  PacketError error = ReadPacket(bytes, packet);
  if (error != PacketError::None) return PacketErrorText(error);
  const PacketHeader& h = packet.header;
  if (!config.IsOurs(h.to))
    return "addressed to " + FormatAddress(h.to) + ", not " + FormatAddress(config.Main());
  const tolvan::Uplink* uplink = config.UplinkAt(h.from);
  if (!uplink) return "from " + FormatAddress(h.from) + ", not an uplink";
  if (!SamePassword(h.password, uplink->password)) return "wrong password";
  return "";
}

// Which of our addresses the packet is for, its zone filled in when the header gave none.
Address AddressedTo(const FtnConfig& config, const PacketHeader& h) {
  for (const Address& ours : config.addresses)
    if (SameNode(ours, h.to)) return ours;
  return config.Main();
}

// An echomail bundle holds a few packets; many more make it no bundle.
constexpr size_t kMaxBundleEntries = 1000;

// Tosses every packet inside a bundle, each unpacked in memory up to maxPacketBytes; false
// when it is no zip or one of its packets was refused (the others are tossed all the same).
bool TossBundle(Board& board, const std::string& path, const std::string& name,
                const std::function<bool(const std::string&, std::string_view)>& tossBytes,
                FtnLog& log) {
  bool whole = true;
  const size_t maxBytes = board.files().settings.maxPacketBytes;
  tolvan::ZipArchiveState state = tolvan::ReadZipFiles(
      path, [](std::string_view entry) { return IsPacketName(std::string(entry)); }, maxBytes,
      kMaxBundleEntries, [&](tolvan::ZipFile&& packet) {
        const std::string packetName = name + ":" + packet.name;
        if (packet.problem == tolvan::ZipProblem::TooLarge) {
          log.Write("toss", packetName + " refused: it unpacks to more than maxPacketBytes (" +
                                std::to_string(maxBytes) + ")");
          whole = false;
        } else if (packet.problem == tolvan::ZipProblem::Damaged) {
          log.Write("toss", packetName + " refused: damaged in the bundle");
          whole = false;
        } else if (!tossBytes(packetName, packet.bytes)) {
          whole = false;
        }
      });
  if (state == tolvan::ZipArchiveState::TooManyEntries)
    log.Write("toss", name + " refused: more than " + std::to_string(kMaxBundleEntries) +
                          " files in it");
  return state == tolvan::ZipArchiveState::Read && whole;
}

}  // namespace

bool TossPacket(Board& board, const FtnConfig& config, DupeFile& dupes, FtnLog& log,
                const std::string& name, std::string_view bytes, TossResult& result) {
  Packet packet;
  if (std::string why = Refusal(config, bytes, packet); !why.empty()) {
    log.Write("toss", name + " refused: " + why);
    return false;
  }
  const TossResult before = result;
  Storer storer(board, config, dupes, log, result, packet.header,
                AddressedTo(config, packet.header), *config.UplinkAt(packet.header.from));
  try {
    const size_t maxText = board.files().settings.maxMessageBytes;
    for (const PackedMessage& m : packet.messages) {
      if (m.text.size() > maxText) {
        LogBadMail(board, log, "message of " + std::to_string(m.text.size()) +
                                   " bytes, more than maxMessageBytes; its start follows",
                   m, std::string_view(m.text).substr(0, maxText));
        ++result.badMail;
        continue;
      }
      IncomingBody body = SplitBody(m.text);
      if (body.area.empty())
        storer.Netmail(m, body);
      else
        storer.Echo(m, body);
    }
  } catch (...) {
    // What was stored counts; the packet stays in the inbound, and its stored messages are
    // dupes when it is tossed again.
    storer.RaiseTotal();
    throw;
  }
  storer.RaiseTotal();
  log.Write("toss", name + " from " + FormatAddress(packet.header.from) + ": " +
                        std::to_string(result.stored - before.stored) + " stored, " +
                        std::to_string(result.dupes - before.dupes) + " dupes, " +
                        std::to_string(result.badMail - before.badMail) + " bad mail");
  return true;
}

TossResult Toss(Board& board, const FtnConfig& config, DupeFile& dupes, FtnLog& log) {
  TossResult result;
  auto tossBytes = [&](const std::string& name, std::string_view bytes) {
    return TossPacket(board, config, dupes, log, name, bytes, result);
  };
  auto tossFile = [&](const std::string& path, const std::string& name) {
    const size_t maxBytes = board.files().settings.maxPacketBytes;
    if (tolvan::FileLength(path) > static_cast<int64_t>(maxBytes)) {
      log.Write("toss", name + " refused: more than maxPacketBytes (" + std::to_string(maxBytes) +
                            ")");
      return false;
    }
    std::optional<std::string> bytes = tolvan::TryReadFile(path);
    if (!bytes) {
      log.Write("toss", name + " cannot be read; left in the inbound");
      return false;
    }
    return tossBytes(name, *bytes);
  };
  for (const std::string& name : tolvan::ListFiles(config.inbound)) {
    const std::string path = config.inbound + "/" + name;
    if (IsPacketName(name)) {
      if (tossFile(path, name)) {
        tolvan::RemoveFile(path);
      } else if (tolvan::FileExists(path)) {
        log.Write("toss", name + " moved to " + MoveToBad(board, path));
        ++result.badPackets;
      }
    } else if (IsBundleName(name)) {
      if (TossBundle(board, path, name, tossBytes, log)) {
        tolvan::RemoveFile(path);
      } else {
        log.Write("toss", name + " is no sound bundle; moved to " + MoveToBad(board, path));
        ++result.badPackets;
      }
    }
  }
  dupes.Trim();
  return result;
}

}  // namespace ftn

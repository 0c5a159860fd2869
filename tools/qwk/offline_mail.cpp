/*
 * Gathers the mail and base messages a caller has not had yet into packet files, and posts the
 * replies that come back in an uploaded reply file. Both directions share the OfflineState kept
 * per user: CollectNewMail works from a loaded state and returns an advanced copy, which its
 * caller has to save, while TossReplies saves the state itself after each reply it delivers.
 * Fingerprints tie the two together: the print noted when a reply is posted to a base lets the
 * next collection pass over that message.
 */
#include "qwk/offline_mail.h"

#include <algorithm>

#include "data/base_list.h"
#include "data/mailbox.h"
#include "data/post_message.h"
#include "data/user_files.h"
#include "messages/message_store.h"
#include "os/files.h"
#include "qwk/qwk_fields.h"
#include "text/caller_text.h"
#include "text/letter_case.h"

namespace tolvan::qwk {

namespace {

constexpr const char* kMailConference = "Personal Mail";
// The board's own limit for a title as typed.
constexpr size_t kTitleWidth = 19;
// The sysop's optional screens, in TEXT/ of the board, and their names in the packet.
constexpr std::pair<const char*, const char*> kScreens[] = {
    {"\\TEXT\\QWKHELLO.TXT", "HELLO"}, {"\\TEXT\\QWKNEWS.TXT", "NEWS"},
    {"\\TEXT\\QWKBYE.TXT", "GOODBYE"}};

// The loaded caller's security level, as the record holds it.
int CallerLevel(const Node& node) { return ParseWholeNumber(node.user.securityLevel); }

// The same print is made from a record read out of a base and from a reply just posted, so both
// must fill these six fields alike; authorNote is left out. Changing the fields or their order
// makes saved marks unfindable, and FirstNew then starts those bases from the beginning.
std::string MessageFingerprint(const MessageRecord& r) {
  return Fingerprint(r.from + '\n' + r.to + '\n' + r.title + '\n' + r.date + '\n' + r.time + '\n' +
                     r.text);
}

struct StoredMessage {
  MessageRecord record;
  std::string fingerprint;
};

// A message's place in the result plus one serves as its number, in the packet and in the marks. A
// base file that cannot be read counts as empty.
std::vector<StoredMessage> ReadBase(Node& node, const MessageBase& base) {
  const std::string path = PathsFor(node, base).messages;
  std::optional<std::string> data = TryReadFile(path);
  std::vector<StoredMessage> messages;
  if (!data) return messages;
  for (const RecordSpan& span : IndexRecords(*data)) {
    size_t pos = span.start;
    StoredMessage m;
    // Stops instead of skipping the record: with a gap, every later message would take a number
    // one too low.
    if (ParseMessageRecord(*data, pos, m.record) != ParseResult::Ok) break;
    m.fingerprint = MessageFingerprint(m.record);
    messages.push_back(std::move(m));
  }
  return messages;
}

// Where the new messages start: after the marked one. A mark that is no longer found was
// purged, and everything still there is newer than it.
size_t FirstNew(const std::vector<StoredMessage>& messages, const BaseMark* mark) {
  // Returns an index, not a number. A mark of number 5 is looked for at index 4 and, if its print
  // matches, gives 5, the sixth message. If a purge took the first two messages, the print turns
  // up at index 2 and the result is 3.
  if (!mark) return 0;
  size_t hint = static_cast<size_t>(std::max(mark->number, 1) - 1);
  if (hint < messages.size() && messages[hint].fingerprint == mark->fingerprint) return hint + 1;
  // Searches from the end, so of several messages with the same print the latest counts and the
  // earlier ones are not sent again.
  for (size_t i = messages.size(); i-- > 0;)
    if (messages[i].fingerprint == mark->fingerprint) return i + 1;
  return 0;
}

PacketMessage FromRecord(int conference, int number, const MessageRecord& r) {
  return PacketMessage{conference, number, r.from, r.to, r.title, r.date, r.time, r.text, false};
}

std::string Addressee(const std::string& to) {
  if (to.empty() || ToUpper(to) == "ALL") return "Everyone";
  return CleanHeaderField(to);
}

// Cleaned first and cut second, so the width applies to the title as it will be stored.
std::string Title(const Reply& reply) {
  return CutCleanText(CleanHeaderField(reply.title), kTitleWidth);
}

std::string Describe(const Reply& reply) {
  return "Reply " + std::to_string(reply.place) + " (" + reply.title + ")";
}

}  // namespace

std::string StatePath(const Node& node, int userNumber) {
  return UserFilePath(node, userNumber, ".qwk");
}

// A user without a state file gets a default state, with no marks and no mail noted as sent. The
// lock lasts for this one read.
OfflineState LoadState(const Node& node, int userNumber) {
  const std::string path = StatePath(node, userNumber);
  FileLock lock(path);
  std::optional<std::string> bytes = TryReadFile(path);
  return bytes ? ParseOfflineState(*bytes) : OfflineState{};
}

void SaveState(const Node& node, int userNumber, const OfflineState& state) {
  const std::string path = StatePath(node, userNumber);
  FileLock lock(path);
  WriteFileAtomic(path, FormatOfflineState(state));
}

// The limit covers mail and bases together: with a limit of 500 and 480 new mails, 20 places are
// left for all the bases. Whatever does not fit stays unmarked in `advanced` and sets `more`, so a
// later packet picks it up.
NewMail CollectNewMail(Node& node, int userNumber, const OfflineState& state, int limit) {
  NewMail result;
  result.advanced = state;
  result.conferences.push_back({0, kMailConference});
  size_t room = static_cast<size_t>(std::max(limit, 0));

  // The caller's mail first: it is what they most want to read.
  if (std::optional<ParsedMailbox> box = ReadMailbox(node, userNumber)) {
    std::set<std::string> present;
    for (size_t i = 0; i < box->mails.size(); ++i) {
      std::string print = Fingerprint(box->raw[i]);
      present.insert(print);
      if (state.mailSent.count(print)) continue;
      // The loop goes on when the packet is full, because `present` must hold the print of every
      // mail in the box. Stopping here would make the clean-up below drop the marks of later mails
      // already sent, and they would be sent twice.
      if (result.messages.size() >= room) {
        result.more = true;
        continue;
      }
      const MailRecord& mail = box->mails[i];
      result.messages.push_back(PacketMessage{0, static_cast<int>(i + 1), mail.from,
                                              node.user.userName, mail.title, mail.date,
                                              mail.time, mail.text, true});
      result.advanced.mailSent.insert(print);
    }
    // Marks of mails deleted since are of no more use.
    std::erase_if(result.advanced.mailSent, [&](const std::string& p) { return !present.count(p); });
  } else {
    result.advanced.mailSent.clear();
  }

  std::optional<std::vector<MessageBase>> bases = ReadBaseList(node);
  if (!bases) return result;
  for (const MessageBase& base : *bases) {
    if (!MayEnter(CallerLevel(node), base)) continue;
    int number = BaseNumberOf(base);
    // A base the caller may enter is listed as a conference even when it is not chosen; only its
    // messages stay out.
    result.conferences.push_back({number, base.baseName});
    if (!BaseChosen(state, number)) continue;
    std::vector<StoredMessage> messages = ReadBase(node, base);
    auto mark = state.marks.find(number);
    size_t first = FirstNew(messages, mark == state.marks.end() ? nullptr : &mark->second);
    for (size_t i = first; i < messages.size(); ++i) {
      const BaseMark here{static_cast<int>(i + 1), messages[i].fingerprint};
      // The caller's own replies are read already: the place moves past them, and their
      // note goes, as it is needed no more.
      if (result.advanced.own.erase(here.fingerprint)) {
        result.advanced.marks[number] = here;
        continue;
      }
      // A base has a single mark, so collecting must end at the first message that does not fit;
      // taking a later one would move the mark past it. Own replies are handled before this test
      // and use no room.
      if (result.messages.size() >= room) {
        result.more = true;
        break;
      }
      result.messages.push_back(FromRecord(number, here.number, messages[i].record));
      result.advanced.marks[number] = here;
    }
  }
  return result;
}

PacketHeader MakePacketHeader(Node& node, const std::string& qwkId) {
  const Identity& id = node.identity();
  PacketHeader h;
  h.bbsName = id.bbsName;
  h.bbsPhone = id.bbsPhone;
  h.sysopName = id.sysopName;
  h.qwkId = qwkId;
  h.date = node.clock.DateText();
  h.time = node.clock.TimeText();
  h.userName = node.user.userName;
  h.version = id.versionText;
  return h;
}

// The screens are read before the packet is built, because the header names just those that were
// found.
std::vector<PacketFile> PacketFiles(Node& node, const std::string& qwkId, const NewMail& mail) {
  PacketHeader header = MakePacketHeader(node, qwkId);
  std::vector<PacketFile> screens;
  for (const auto& [source, name] : kScreens) {
    std::optional<std::string> bytes = TryReadFile(node.HomePath(source));
    if (!bytes) continue;
    screens.push_back({name, *bytes});
    std::string_view n(name);
    (n == "HELLO" ? header.hello : n == "NEWS" ? header.news : header.goodbye) = name;
  }
  std::vector<PacketFile> files = BuildPacketFiles(header, mail.conferences, mail.messages);
  files.insert(files.end(), screens.begin(), screens.end());
  return files;
}

TossReport TossReplies(Node& node, int userNumber, const ReplyFile& file) {
  // Two uploads of one caller on two nodes must not both find a reply new.
  FileLock tossing(StatePath(node, userNumber) + ".toss");
  TossReport report;
  auto refuse = [&](const Reply& reply, const std::string& why) {
    report.lines.push_back(Describe(reply) + " refused: " + why);
    report.refused.push_back("[QWK] " + Describe(reply) + " refused: " + why);
  };
  for (const ReplyProblem& problem : file.problems) {
    std::string where = problem.place ? "Reply " + std::to_string(problem.place) + ": " : "";
    report.lines.push_back(where + problem.what);
    report.refused.push_back("[QWK] " + where + problem.what);
  }
  for (const Reply& reply : file.replies) {
    // Loaded afresh for each reply, so a second copy within the same file is also found among the
    // posted ones.
    OfflineState state = LoadState(node, userNumber);
    if (std::find(state.posted.begin(), state.posted.end(), reply.fingerprint) !=
        state.posted.end()) {
      report.lines.push_back(Describe(reply) + " was posted before: skipped");
      continue;
    }
    if (reply.text.empty()) {
      refuse(reply, "it has no text");
      continue;
    }
    std::string ownPrint;
    // A private reply becomes mail even when its conference is a base, so it never appears there
    // in public.
    if (reply.conference == 0 || reply.isPrivate) {
      std::optional<FoundUser> to = FindListedUserAnyCase(node, reply.to);
      if (!to || to->number <= 0) {
        refuse(reply, "no user named \"" + reply.to + "\"");
        continue;
      }
      AppendMailRecord(node, to->number,
                       MailRecord{node.user.userName, node.user.userNote, Title(reply),
                                  node.clock.DateText(), node.clock.TimeText(), reply.text});
      report.lines.push_back(Describe(reply) + " mailed to " + to->userName);
    } else {
      std::optional<MessageBase> base = FindMessageBase(node, reply.conference);
      // The conference number comes from the uploaded file, so the right to enter is checked again
      // here.
      if (!base || !MayEnter(CallerLevel(node), *base)) {
        refuse(reply, "no base " + std::to_string(reply.conference) + " open to you");
        continue;
      }
      MessageRecord header;
      header.from = node.user.userName;
      header.to = Addressee(reply.to);
      header.authorNote = node.user.userNote;
      header.title = Title(reply);
      header.date = node.clock.DateText();
      header.time = node.clock.TimeText();
      std::string text = reply.text;
      if (IsOn(base->originLine)) text += OriginLine(node.identity());
      text = KeepRecordEndOut(text);
      StoreResult stored = PostMessage(node, *base, header, text).stored;
      report.lines.push_back(Describe(reply) + " posted as #" + std::to_string(stored.number) +
                             " in " + WithoutColourCodes(base->baseName));
      // A reply stored as "Hi" is read back as "Hi\r\n"; without the line end the prints would
      // differ and the caller would get the reply back as new.
      header.text = text + "\r\n";  // as the record reads back
      ownPrint = MessageFingerprint(header);
    }
    ++report.posted;
    // Saving after each delivery keeps the earlier replies noted as posted if a later one throws.
    // Refused replies are not noted, so they can be uploaded again.
    state = LoadState(node, userNumber);
    state.posted.push_back(reply.fingerprint);
    if (!ownPrint.empty()) state.own.insert(ownPrint);
    SaveState(node, userNumber, state);
  }
  return report;
}

}  // namespace tolvan::qwk

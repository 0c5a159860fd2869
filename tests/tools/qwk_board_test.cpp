// Offline mail against a board's files: what goes into a packet for whom, where the
// last-read points move, and how uploaded replies are posted, refused or skipped.
#include <gtest/gtest.h>

#include "config/settings.h"

#include "data/mail_record.h"
#include "data/message_record.h"
#include "harness/test_node.h"
#include "os/files.h"
#include "qwk/offline_mail.h"
#include "qwk/packet_writer.h"
#include "qwk/qwk_fields.h"
#include "qwk/zip_files.h"

namespace tolvan::qwk {
namespace {

// ReadReplyFile gets the text limit of default settings, so these tests follow the default if it
// changes.
const size_t kMaxText = SystemSettings{}.maxMessageBytes;

using test::TempDir;
using test::TestNode;

// Bob is the sender of each stored record, so none of them counts as Jane's own message when her
// packet is collected.
std::string Record(int number, const std::string& title) {
  MessageRecord r{"", "Bob Smith", "Everyone", "note", title, "12-20-2026", "10:00:00", ""};
  return FormatMessageRecord(number, r, "Text of " + title);
}

// Stored numbers follow the position and titles follow `first`, which lets a test imitate a purge:
// Base(5, 2) holds Msg 2 to Msg 6 under the numbers 1 to 5.
std::string Base(int count, int first = 1) {
  std::string data;
  for (int i = 0; i < count; ++i) data += Record(i + 1, "Msg " + std::to_string(first + i));
  return data;
}

// Keeps the order of the packet, so one comparison covers which base a message came from, its
// title and its place.
std::vector<std::string> Titles(const NewMail& mail) {
  std::vector<std::string> titles;
  for (const PacketMessage& m : mail.messages)
    titles.push_back(std::to_string(m.conference) + ":" + m.title);
  return titles;
}

// The board's ID, padded to a whole block, must come first; the replies start at the second block.
std::string ReplyFileWith(const std::vector<std::string>& replies) {
  std::string bytes = Field("TOLVAN", kBlockSize);
  for (const std::string& r : replies) bytes += r;
  return bytes;
}

// The conference is passed twice because a reply carries it in the number field as well. "Anybody"
// is a false sender on purpose: the posting test expects the caller's name in its place.
std::string Reply(int conference, const std::string& to, const std::string& title,
                  bool isPrivate = false) {
  return MessageBlocks(PacketMessage{conference, conference, "Anybody", to, title, "", "",
                                     "Body of " + title, isPrivate},
                       1);
}

// A board of three message bases and two users in a temporary directory, with Jane as the caller.
// State passes between steps through files, so a test that wants a packet to count as received has
// to call SaveState itself.
class OfflineBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six lines per base. The fourth is the level it asks for: 0 opens General and Net to Jane at
    // 50, while 99 keeps Sysop shut. The sixth is Yes for Net alone, the base whose posts get the
    // origin line.
    t.dir.Write("bases.dat",
                CrLfLines({"1", "|1General", "general", "0", "5", "No", "2", "Net", "net", "0",
                           "100", "Yes", "3", "Sysop", "sysop", "99", "50", "No"}));
    t.dir.Write("user/user.lst", CrLfLines({"Jane Doe", " 1 ", "Bob Smith", " 2 "}));
    for (int n : {1, 2}) {
      std::vector<std::string> fields(15, "x");
      fields[0] = n == 1 ? "Jane Doe" : "Bob Smith";
      fields[13] = "50";
      t.dir.Write("user/" + std::to_string(n) + ".dat", CrLfLines(fields));
    }
    t.node.user.userName = "Jane Doe";
    t.node.user.userNote = "New User";
    t.node.user.securityLevel = "50";
    t.dir.Write("msgs/general.dat", Base(3));
    // Has to agree with the three records just written; after one post the reply test expects 4
    // here.
    t.dir.Write("msgs/general.idx", " 3 \r\n");
    t.dir.Write("msgs/sysop.dat", Base(1));
    t.dir.Write("msgs/sysop.idx", " 1 \r\n");
  }
  // Loads Jane's state from disk on each call and saves nothing, so two calls in a row return the
  // same messages.
  NewMail Collect(int limit = 500) { return CollectNewMail(t.node, 1, LoadState(t.node, 1), limit); }

  TestNode t;
};

TEST_F(OfflineBoard, PacketsHoldWhatIsNewInTheChosenOpenBasesAndTheMail) {
  t.dir.Write("user/1.eml", FormatMailRecord(MailRecord{"Bob Smith", "n", "Hi Jane", "12-21-2026",
                                                        "11:00:00", "Private text"}));
  NewMail first = Collect();
  // Jane has no saved state yet, so whatever she may read is new. Mail, as conference 0, comes
  // ahead of the bases.
  EXPECT_EQ(Titles(first), (std::vector<std::string>{"0:Hi Jane", "1:Msg 1", "1:Msg 2", "1:Msg 3"}));
  ASSERT_EQ(first.conferences.size(), 3u);  // mail, General, Net: never the sysop's base
  t.node.user.securityLevel = "99";
  EXPECT_EQ(Collect().conferences.size(), 4u);  // the sysop's own level opens it
  t.node.user.securityLevel = "50";
  EXPECT_EQ(first.conferences[0].name, "Personal Mail");
  EXPECT_TRUE(first.messages[0].isPrivate);
  EXPECT_EQ(first.messages[0].to, "Jane Doe");

  // Nothing moves until the packet is received.
  EXPECT_EQ(Titles(Collect()).size(), 4u);
  // Saving `advanced` is what counts as receiving the packet: it moves her place in General to Msg
  // 3 and marks the mail as taken.
  SaveState(t.node, 1, first.advanced);
  EXPECT_TRUE(Collect().messages.empty());

  // A full base purges its oldest on each post: numbers shift, the mark still holds.
  t.dir.Write("msgs/general.dat", Base(5, 2));  // Msg 2..6 now numbered 1..5
  // Her mark is number 3, Msg 3. In the shifted base number 3 is Msg 4, which a comparison by
  // number alone would skip; Msg 3 has to be found again at number 2, leaving 3 to 5 as new.
  EXPECT_EQ(Titles(Collect()), (std::vector<std::string>{"1:Msg 4", "1:Msg 5", "1:Msg 6"}));
  // A mark purged away: everything left is newer than it.
  t.dir.Write("msgs/general.dat", Base(2, 10));
  // The mark still stands at number 3, as nothing was saved since, and the base now ends at number
  // 2. By number alone nothing would be new.
  EXPECT_EQ(Titles(Collect()), (std::vector<std::string>{"1:Msg 10", "1:Msg 11"}));

  // A base left out is not packed; the limit keeps the rest for the next packet.
  OfflineState state = LoadState(t.node, 1);
  // Net has no message file at this point, so an empty packet shows that General was left out.
  state.chosen = std::set<int>{2};
  SaveState(t.node, 1, state);
  EXPECT_TRUE(Collect().messages.empty());
  // With no choice set, the open bases are all packed again, as at the start. The marks in this
  // state were not touched.
  state.chosen.reset();
  SaveState(t.node, 1, state);
  // With room for one message the older goes in, and `advanced` moves just past that one. Moving
  // to the end of the base would lose Msg 11.
  NewMail limited = Collect(1);
  EXPECT_EQ(Titles(limited), (std::vector<std::string>{"1:Msg 10"}));
  EXPECT_TRUE(limited.more);
  SaveState(t.node, 1, limited.advanced);
  EXPECT_EQ(Titles(Collect()), (std::vector<std::string>{"1:Msg 11"}));
}

TEST_F(OfflineBoard, RepliesArePostedAsTheCallerOnceAndRefusedWhereTheyMayNotGo) {
  // Replies 1 to 3 can be delivered. Reply 4 goes to a base above Jane's level, reply 5 to a base
  // that doesn't exist and reply 6 to an unknown user. Refusals number replies from 1 by their
  // place in the file.
  ReplyFile file = ReadReplyFile(
      ReplyFileWith({Reply(1, "ALL", "Public"), Reply(0, "bob smith", "Private", true),
                     Reply(2, "Bob Smith", "Private In Base", true), Reply(3, "Sysop", "Closed"),
                     Reply(9, "ALL", "No Base"), Reply(0, "Nobody Here", "Lost", true)}),
      "TOLVAN", kMaxText);
  TossReport report = TossReplies(t.node, 1, file);
  EXPECT_EQ(report.posted, 3);
  ASSERT_EQ(report.refused.size(), 3u);
  EXPECT_NE(report.refused[0].find("Reply 4 (Closed) refused"), std::string::npos);
  EXPECT_NE(report.refused[2].find("no user named \"Nobody Here\""), std::string::npos);

  std::string general = t.dir.Read("msgs/general.dat");
  auto spans = IndexRecords(general);
  ASSERT_EQ(spans.size(), 4u);
  size_t at = spans[3].start;
  MessageRecord posted;
  ASSERT_EQ(ParseMessageRecord(general, at, posted), ParseResult::Ok);
  EXPECT_EQ(posted.numberLine, " 4 ");
  EXPECT_EQ(posted.from, "Jane Doe");  // the header said "Anybody"
  EXPECT_EQ(posted.to, "Everyone");
  EXPECT_EQ(t.dir.Read("msgs/general.idx"), " 4 \r\n");
  // Both private replies land in Bob's mailbox, including the one written in base 2, and his name
  // is matched without regard to case.
  EXPECT_EQ(ParseMailbox(t.dir.Read("user/2.eml")).mails.size(), 2u);

  // The same upload again posts nothing; a new reply in it still goes in.
  file.replies.push_back(ReadReplyFile(ReplyFileWith({Reply(2, "ALL", "Fresh")}), "TOLVAN",
                                             kMaxText).replies[0]);
  // The file now holds seven replies: three posted before, three that can't be delivered, and
  // Fresh. The count of 1 is Fresh alone.
  TossReport again = TossReplies(t.node, 1, file);
  EXPECT_EQ(again.posted, 1);
  EXPECT_EQ(IndexRecords(t.dir.Read("msgs/general.dat")).size(), 4u);
  EXPECT_EQ(ParseMailbox(t.dir.Read("user/2.eml")).mails.size(), 2u);
  // The base with the origin line gets it, readable in the next packet.
  std::string net = t.dir.Read("msgs/net.dat");
  EXPECT_NE(net.find("Body of Fresh\r\n|1*Origin*"), std::string::npos);

  // Jane's next packet leaves her own replies out (and her place moves past them); Bob's
  // holds them.
  NewMail janes = Collect();
  EXPECT_EQ(Titles(janes), (std::vector<std::string>{"1:Msg 1", "1:Msg 2", "1:Msg 3"}));
  // Her own Public is number 4 and Fresh is the first message in Net. Neither is packed, yet both
  // marks step over them, so later collections need not meet them again.
  EXPECT_EQ(janes.advanced.marks[1].number, 4);
  EXPECT_EQ(janes.advanced.marks[2].number, 1);
  EXPECT_TRUE(janes.advanced.own.empty()) << "the notes go once they served";
  SaveState(t.node, 1, janes.advanced);
  // The node's name and the user number change together. Bob has no saved state, so he gets all
  // that is open to him, Jane's replies included.
  t.node.user.userName = "Bob Smith";
  NewMail bobs = CollectNewMail(t.node, 2, LoadState(t.node, 2), 500);
  EXPECT_EQ(Titles(bobs), (std::vector<std::string>{"0:Private", "0:Private In Base", "1:Msg 1",
                                                    "1:Msg 2", "1:Msg 3", "1:Public", "2:Fresh"}));
}

// The sysop's optional screens go into the packet under the names CONTROL.DAT gives them.
TEST_F(OfflineBoard, TheSysopsScreensJoinThePacket) {
  t.dir.Write("TEXT/QWKHELLO.TXT", "Welcome, offline reader!\r\n");
  std::vector<PacketFile> files = PacketFiles(t.node, "TOLVAN", Collect());
  std::string control, hello;
  for (const PacketFile& f : files) {
    if (f.name == "CONTROL.DAT") control = f.bytes;
    if (f.name == "HELLO") hello = f.bytes;
  }
  EXPECT_EQ(hello, "Welcome, offline reader!\r\n");
  // The last three lines name the welcome, news and goodbye screens. A screen the sysop hasn't
  // written keeps its line, left blank, so the others stay in position.
  EXPECT_TRUE(control.ends_with("\r\nHELLO\r\n\r\n\r\n")) << control;
  for (const PacketFile& f : files) EXPECT_NE(f.name, "NEWS");
}

TEST(QwkZip, BadArchivesGiveAReasonAndNothingElse) {
  TempDir dir;
  const std::string good = dir.path() + "/good.rep";
  WriteZip(good, {{"TOLVAN.MSG", "replies"}});
  const std::string bomb = dir.path() + "/bomb.rep";
  // Three megabytes of zeros pack into a small archive, so the refusal has to come from the
  // unpacked size, measured against the 1 MB limit below.
  WriteZip(bomb, {{"TOLVAN.MSG", std::string(3 * 1024 * 1024, '\0')}});
  const std::string sly = dir.path() + "/names.rep";
  // An entry counts when its whole name matches; a path in front of TOLVAN.MSG makes it a
  // different name.
  WriteZip(sly, {{"../TOLVAN.MSG", "x"}, {"/tmp/TOLVAN.MSG", "y"}, {"sub/TOLVAN.MSG", "z"}});
  const std::string notZip = dir.Write("plain.rep", "this is not an archive at all");
  // None of the 300 entries is TOLVAN.MSG, yet the expected reason is the number of files, so that
  // check must win over the missing name.
  std::vector<PacketFile> many;
  for (int i = 0; i < 300; ++i) many.push_back({"F" + std::to_string(i), "."});
  const std::string crowded = dir.path() + "/many.rep";
  WriteZip(crowded, many);

  struct Case {
    std::string path;
    std::string problem;
  };
  for (const Case& c : {Case{notZip, "not a zip"}, Case{bomb, "more than the board takes"},
                        Case{sly, "holds no TOLVAN.MSG"}, Case{crowded, "too many files"},
                        Case{dir.path() + "/missing.rep", "not a zip"}}) {
    ZipEntry entry = ReadZipEntry(c.path, "TOLVAN.MSG", 1024 * 1024);
    EXPECT_FALSE(entry.bytes) << c.path;
    EXPECT_NE(entry.problem.find(c.problem), std::string::npos) << c.path << ": " << entry.problem;
  }
  // The entry's name is found whatever its case.
  EXPECT_EQ(ReadZipEntry(good, "tolvan.msg", 1024).bytes.value_or(""), "replies");
  // Nothing was unpacked anywhere.
  EXPECT_FALSE(FileExists(dir.path() + "/TOLVAN.MSG"));
}

}  // namespace
}  // namespace tolvan::qwk

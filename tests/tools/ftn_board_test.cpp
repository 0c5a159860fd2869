// Scan and toss against a copy of the demo board: what goes out, what is stored (through the
// board's own store), what is refused, and that nothing is stored twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "data/base_files.h"
#include "data/base_list.h"
#include "data/mail_record.h"
#include "data/message_record.h"
#include "data/netmail_queue.h"
#include "ftn/areafix.h"
#include "ftn/board.h"
#include "ftn/checksum.h"
#include "ftn/dupe_file.h"
#include "ftn/ftn_config.h"
#include "ftn/packet.h"
#include "ftn/scan.h"
#include "ftn/setup.h"
#include "ftn/toss.h"
#include "harness/run_program.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace ftn {
namespace {

using tolvan::test::TempDir;

// Relative to the board's directory. This is the data file of base 2, which the fixture's
// configuration ties to the echo area TOLVAN.NET.
constexpr const char* kNetwork = "msgs/network.dat";

// A zip of stored (uncompressed) members, as a bundle from the uplink would be.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& members) {
  // Zip numbers are stored low byte first, so 0x0102 goes out as 02 01. u32 relies on this by
  // writing its low half before its high half.
  auto u16 = [](std::string& s, uint32_t v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); };
  auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
  std::string zip, central;
  for (const auto& [name, data] : members) {
    // The offset has to be taken before the member is appended, because the central directory
    // entry points back to where the local header starts.
    uint32_t offset = static_cast<uint32_t>(zip.size()), crc = Crc32(data);
    // The 26 bytes that a local header and a central directory entry have in common. Both size
    // fields hold the same value because the data is stored without compression.
    auto common = [&](std::string& s) {
      u16(s, 10), u16(s, 0), u16(s, 0), u16(s, 0), u16(s, 0);  // version, flags, stored, time, date
      u32(s, crc), u32(s, data.size()), u32(s, data.size()), u16(s, name.size()), u16(s, 0);
    };
    u32(zip, 0x04034b50), common(zip), zip += name, zip += data;
    // The central entry has one more version field before the common part. After it come comment
    // length, disk number, attributes and the offset of the local header.
    u32(central, 0x02014b50), u16(central, 10), common(central);
    u16(central, 0), u16(central, 0), u16(central, 0), u32(central, 0), u32(central, offset);
    central += name;
  }
  std::string end;
  // The closing record gives the number of members twice, then the size of the central directory
  // and its offset. That offset is zip.size(), so the directory must follow the members directly,
  // as the return value puts them.
  u32(end, 0x06054b50), u16(end, 0), u16(end, 0), u16(end, members.size()), u16(end, members.size());
  u32(end, central.size()), u32(end, zip.size()), u16(end, 0);
  return zip + central + end;
}

// A board as the scan and toss see it: a copy of the demo board, plus a configuration set here in
// code and not read from ftn.cnf. dir is the first member and so the last to be destroyed, after
// the objects opened on paths inside it.
struct FtnBoard {
  FtnBoard(const Address& ours, const Address& uplink) {
    std::filesystem::copy(TOLVAN_SOURCE_DIR "/board", dir.path(),
                          std::filesystem::copy_options::recursive);
    config.addresses = {ours};
    // Echo area TOLVAN.NET is tied to message base 2, and "Secret" is the password expected in
    // packets to and from this uplink.
    config.uplinks = {{uplink, "Secret", "", {{"TOLVAN.NET", 2}}}};
    config.inbound = dir.path() + "/ftn/inbound";
    config.outbound = dir.path() + "/ftn/outbound";
    board = std::make_unique<Board>(dir.path());
    // The log uses the board's clock, so the board has to be created before it.
    log = std::make_unique<FtnLog>(dir.path() + "/ftn.log", board->clock(), false);
    // Lives as long as the fixture, so a second Toss knows the messages of the first.
    dupes = std::make_unique<DupeFile>(dir.path() + "/ftn/dupes.dat");
  }

  // Appends straight to the network base. The note decides how the scan sees the message: the
  // default one makes it a local post, while one that holds a MSGID line makes it look as if it
  // came from the network.
  void Post(const std::string& from, const std::string& title, const std::string& text,
            const std::string& note = "Likes Modems") {
    tolvan::MessageRecord r{"", from, "Everyone", note, title, "12-25-2026", "10:00:00", ""};
    tolvan::AppendToBase({dir.path() + "/msgs/network.dat", dir.path() + "/msgs/network.idx"}, r,
                         text, 100);
  }
  // The ftn:: is needed here and in Toss, since the member's own name hides the free function.
  ScanResult Scan() { return ftn::Scan(*board, config, *log); }
  TossResult Toss() { return ftn::Toss(*board, config, *dupes, *log); }
  // Reads the base from the start, with pos moving on past each record, until the parser reports
  // something other than Ok. That covers the end of the data as well as a damaged record.
  std::vector<tolvan::MessageRecord> Messages() const {
    // A base file that doesn't exist counts as empty, so the result is no messages and not an
    // exception.
    std::string data = tolvan::TryReadFile(dir.path() + "/" + kNetwork).value_or("");
    std::vector<tolvan::MessageRecord> out;
    size_t pos = 0;
    for (tolvan::MessageRecord r; tolvan::ParseMessageRecord(data, pos, r) == tolvan::ParseResult::Ok;)
      out.push_back(r);
    return out;
  }

  TempDir dir;
  FtnConfig config;
  std::unique_ptr<Board> board;
  std::unique_ptr<FtnLog> log;
  std::unique_ptr<DupeFile> dupes;
};

// Reads back the one packet a scan made. EXPECT doesn't end the function, so callers check the
// number of messages with ASSERT before they index them.
Packet ReadSent(const ScanResult& sent) {
  Packet p;
  EXPECT_EQ(sent.packets.size(), 1u);
  // Without this, packets[0] below would be read from an empty vector when nothing was sent.
  if (sent.packets.empty()) return p;
  EXPECT_EQ(ReadPacket(tolvan::ReadFile(sent.packets[0]), p), PacketError::None);
  return p;
}

// Zone, net, node and point, so this is 21:1/100. A point of 0 means the node itself.
const Address kLeaf{21, 1, 100, 0};
const Address kHub{21, 1, 1, 0};

TEST(FtnScan, FirstScanMarksTheEndThenSendsOnlyLocalPostsSince) {
  FtnBoard a(kLeaf, kHub);
  a.Post("Old Timer", "Before", "Written before the base was networked");
  // A base that has no mark yet sends nothing: the first scan just notes where it ends, so old
  // local mail doesn't flood the network.
  EXPECT_EQ(a.Scan().sent, 0);
  a.Post("Ann Author", "Hello Net", "|2Hi |6there\r\n\r\n|1*Origin* |6[|4Demo|6]");
  // The MSGID in the note shows that this message came in from the network, so sending it would
  // return it to where it came from.
  a.Post("Far Away", "From Afar", "Came in from the network", "\x01MSGID: 21:1/1 00000001");
  ScanResult sent = a.Scan();
  ASSERT_EQ(sent.sent, 1);
  // The file name is the uplink's net and node as four hex digits each, so 1/1 gives 00010001. The
  // "^" tells the mailer to delete the packet once it is sent.
  EXPECT_EQ(tolvan::ReadFile(a.dir.path() + "/ftn/outbound/00010001.flo"), "^" + sent.packets[0] + "\n");
  Packet p = ReadSent(sent);
  EXPECT_EQ(p.header.from, kLeaf);
  EXPECT_EQ(p.header.to, kHub);
  EXPECT_EQ(p.header.password, "Secret");
  ASSERT_EQ(p.messages.size(), 1u);
  const PackedMessage& m = p.messages[0];
  EXPECT_EQ(m.from, "Ann Author");
  // The board's "Everyone" is written as "All", the usual name on the network. The toss turns it
  // back.
  EXPECT_EQ(m.to, "All");
  EXPECT_EQ(m.subject, "Hello Net");
  // 12-25-2026 becomes day, month name and two-digit year, with two blanks before the time.
  EXPECT_EQ(m.dateTime, "25 Dec 26  10:00:00");
  EXPECT_TRUE(m.text.starts_with("AREA:TOLVAN.NET\r\x01MSGID: 21:1/100 ")) << m.text;
  // Colour codes are gone and each CR LF is a single CR. The user's own "*Origin*" line stays as
  // text, ahead of the real tear line and origin line.
  EXPECT_NE(m.text.find("\rHi there\r\r*Origin* [Demo]\r--- "), std::string::npos) << m.text;
  EXPECT_NE(m.text.find(" * Origin: Tolvan Demo BBS (21:1/100)\r"), std::string::npos) << m.text;

  // Nothing new was posted, so sending anything here would mean that the message went out twice.
  EXPECT_EQ(a.Scan().sent, 0) << "the mark moved";
  EXPECT_TRUE(tolvan::ReadFile(a.dir.path() + "/ftn.log").find("first scan") != std::string::npos);
}

TEST(FtnScan, AReplyToANetworkMessageCarriesItsMsgid) {
  FtnBoard a(kLeaf, kHub);
  // Sets the mark, so that the posts below count as new. Without it the scan further down would be
  // the first one and send nothing.
  a.Scan();
  a.Post("Far Away", "Question", "Anyone?", "\x01MSGID: 21:1/1 0000beef");
  // The quoted first line gives the title and the author of the message replied to. These lead the
  // scan to the question above, whose MSGID goes into the REPLY line.
  a.Post("Ann Author", "Re Question",
         "|3Re: [Reply To] |1Question |3[By] |1Far Away\r\n|6\r\nMe!");
  Packet p = ReadSent(a.Scan());
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_NE(p.messages[0].text.find("\r\x01REPLY: 21:1/1 0000beef\r"), std::string::npos);
}

// A packet the leaf board accepts. Tests that need a refused one spoil a single field of it. The
// password is in capitals while the configuration has "Secret", so a toss that accepts it compares
// without regard to letter case.
Packet FromHub(std::vector<PackedMessage> messages) {
  Packet p;
  p.header.from = kHub;
  p.header.to = kLeaf;
  p.header.year = 2026;
  p.header.password = "SECRET";
  p.messages = std::move(messages);
  return p;
}

// Builds an echo message as it travels: the AREA line first, control lines that start with 0x01,
// the text, then tear line, origin, SEEN-BY and PATH. The text has to end with a CR, or the tear
// line would run on from it. Sender and subject are longer than the board stores.
PackedMessage Echo(const std::string& area, const std::string& msgid, const std::string& text) {
  PackedMessage m;
  m.origNet = 1, m.origNode = 1, m.destNet = 1, m.destNode = 100;
  m.dateTime = "24 Dec 26  20:15:00";
  m.from = "Far Away Writer Of Very Long Names";
  m.to = "All";
  m.subject = "A subject longer than the board keeps";
  // The literal is split before CHRS because C is a hex digit and would otherwise be read as part
  // of the \x01 escape. FMPT is split from its escape further down for the same reason.
  m.text = "AREA:" + area + "\r\x01MSGID: " + msgid + "\r\x01" "CHRS: UTF-8 4\r" + text +
           "--- x\r * Origin: Hub (21:1/1)\rSEEN-BY: 1/1 100\r\x01PATH: 1/1\r";
  return m;
}

TEST(FtnToss, StoresThroughTheBoardOnceAndKeepsWhatItCannotPlace) {
  FtnBoard b(kLeaf, kHub);
  // Jane Doe is user 7, so her netmail is expected in user/7.eml.
  b.dir.Write("user/user.lst", "Jane Doe\r\n 7 \r\n");
  // Having no AREA line is what makes this message netmail.
  PackedMessage netmail;
  netmail.origNet = 1, netmail.origNode = 1, netmail.destNet = 1, netmail.destNode = 100;
  // The other date form in use, with a weekday and without seconds. It must give the same kind of
  // stored date, 12-25-2026.
  netmail.dateTime = "Fri 25 Dec 26 09:30";
  netmail.from = "Hub Sysop";
  // Written in capitals, while the user list has "Jane Doe": the receiver is found in any letter
  // case.
  netmail.to = "JANE DOE";
  netmail.subject = "Welcome";
  netmail.text = "\x01MSGID: 21:1/1 00000042\rHello Jane\r";
  // Three messages with three outcomes: an echo whose tag is in small letters but still matches
  // TOLVAN.NET, an echo for an area nobody configured, and the netmail.
  Packet p = FromHub({Echo("tolvan.net", "21:1/1 00000001", "Caf\xc3\xa9 |2green\r"),
                      Echo("NO.SUCH", "21:1/1 00000002", "Lost?\r"), netmail});
  std::string bytes = WritePacket(p);
  b.dir.Write("ftn/inbound/00000001.pkt", bytes);
  TossResult r = b.Toss();
  // The echo and the netmail both count as stored. The message for the unknown area is bad mail,
  // and it doesn't keep the packet from being removed from the inbound.
  EXPECT_EQ(r.stored, 2);
  EXPECT_EQ(r.badMail, 1);
  EXPECT_FALSE(tolvan::FileExists(b.config.inbound + "/00000001.pkt"));

  auto stored = b.Messages();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].numberLine, " 1 ");
  EXPECT_EQ(stored[0].from, std::string("Far Away Writer Of Ver").substr(0, kStoredNameMax));
  EXPECT_EQ(stored[0].to, "Everyone");
  // The MSGID is kept in the author's note. That is the mark by which a later scan knows the
  // message isn't local.
  EXPECT_EQ(stored[0].authorNote, "\x01MSGID: 21:1/1 00000001");
  // Cut after 19 characters.
  EXPECT_EQ(stored[0].title, "A subject longer th");
  EXPECT_EQ(stored[0].date, "12-24-2026");
  EXPECT_EQ(stored[0].time, "20:15:00");
  // The UTF-8 e-acute became the single CP437 byte 0x82 and each CR a CR LF. The control lines,
  // SEEN-BY and PATH are dropped, while tear line and origin stay.
  EXPECT_EQ(stored[0].text, "Caf\x82 |2green\r\n--- x\r\n * Origin: Hub (21:1/1)\r\n");
  EXPECT_EQ(b.dir.Read("msgs/network.idx"), " 1 \r\n");
  EXPECT_NE(b.dir.Read("data/status.dat").find("\r\n 1 \r\n"), std::string::npos);

  tolvan::ParsedMailbox mail = tolvan::ParseMailbox(b.dir.Read("user/7.eml"));
  ASSERT_EQ(mail.mails.size(), 1u);
  EXPECT_EQ(mail.mails[0].from, "Hub Sysop");
  EXPECT_EQ(mail.mails[0].title, "Welcome");
  EXPECT_EQ(mail.mails[0].date, "12-25-2026");
  EXPECT_EQ(mail.mails[0].text, "Hello Jane");
  std::string bad = b.dir.Read("ftn/badmail.log");
  // The log keeps both the reason and the text, so a message without a place isn't lost.
  EXPECT_NE(bad.find("unknown area NO.SUCH"), std::string::npos);
  EXPECT_NE(bad.find("Lost?"), std::string::npos);

  // The same packet again, as a bundle this time: nothing is stored twice.
  b.dir.Write("ftn/inbound/0000abcd.th0", StoredZip({{"00000002.PKT", bytes}}));
  // File name, wrapping and even the letter case of the extension differ this time. The duplicates
  // are still found, so the check goes by the messages and not by the file.
  r = b.Toss();
  EXPECT_EQ(r.stored, 0);
  EXPECT_EQ(r.dupes, 2);
  EXPECT_FALSE(tolvan::FileExists(b.config.inbound + "/0000abcd.th0"));
  EXPECT_EQ(b.Messages().size(), 1u);
  EXPECT_EQ(tolvan::ParseMailbox(b.dir.Read("user/7.eml")).mails.size(), 1u);
}

// A bundle that unpacks to more than the board takes loses only the packets and messages
// that are too big; what the bad-mail log keeps acts on no terminal.
TEST(FtnToss, OversizedPacketsAndMessagesAreRefusedAndTheRestGoesOn) {
  FtnBoard b(kLeaf, kHub);
  // Lowered after the board is opened and before the toss. The 2000-character message then exceeds
  // the message limit but fits in a packet, while the one of 5000 is too big for the packet limit.
  b.board->files().settings.maxPacketBytes = 4096;
  b.board->files().settings.maxMessageBytes = 1024;
  // Escape sequences and a bell in an otherwise valid message. It goes to an unknown area, so its
  // text and subject end up in the bad-mail log.
  PackedMessage hostile = Echo("NO.SUCH", "21:1/1 3", "Wipe\x1b[2J\x1b]0;owned\x07\r");
  hostile.subject = "Sub\x1b[5mject";
  const std::string small = WritePacket(
      FromHub({Echo("TOLVAN.NET", "21:1/1 1", "Kept\r"),
               Echo("TOLVAN.NET", "21:1/1 2", std::string(2000, 'm') + "\r"), hostile}));
  const std::string big =
      WritePacket(FromHub({Echo("TOLVAN.NET", "21:1/1 4", std::string(5000, 'b') + "\r")}));
  // The same big packet arrives twice, once inside a bundle next to a good packet and once on its
  // own, so both ways in are held to the limit.
  b.dir.Write("ftn/inbound/0000abcd.mo0",
              StoredZip({{"00000001.pkt", small}, {"00000002.pkt", big}}));
  b.dir.Write("ftn/inbound/00000003.pkt", big);
  TossResult r = b.Toss();
  EXPECT_EQ(r.stored, 1);
  // The message over the limit and the one for the unknown area.
  EXPECT_EQ(r.badMail, 2);
  EXPECT_EQ(r.badPackets, 2);  // the bundle that held a refused packet, and the big packet
  ASSERT_EQ(b.Messages().size(), 1u);
  EXPECT_EQ(b.Messages()[0].text, "Kept\r\n--- x\r\n * Origin: Hub (21:1/1)\r\n");
  // The bundle is kept whole in the bad folder, although the good packet in it was tossed.
  EXPECT_TRUE(tolvan::FileExists(b.dir.path() + "/ftn/bad/0000abcd.mo0"));
  EXPECT_TRUE(tolvan::FileExists(b.dir.path() + "/ftn/bad/00000003.pkt"));
  const std::string log = b.dir.Read("ftn.log");
  EXPECT_NE(log.find("0000abcd.mo0:00000002.pkt refused: it unpacks to more than maxPacketBytes"),
            std::string::npos) << log;
  EXPECT_NE(log.find("00000003.pkt refused: more than maxPacketBytes"), std::string::npos) << log;
  const std::string bad = b.dir.Read("ftn/badmail.log");
  EXPECT_NE(bad.find("more than maxMessageBytes"), std::string::npos);
  // Its start, after the kludges, and no more.
  EXPECT_NE(bad.find("\r\n" + std::string(900, 'm')), std::string::npos);
  // A run of 1025 would be longer than maxMessageBytes, so what is kept of the text stays within
  // the limit.
  EXPECT_EQ(bad.find(std::string(1025, 'm')), std::string::npos);
  // Control characters are written in caret form: 0x1b becomes ^[ and 0x07 becomes ^G.
  EXPECT_NE(bad.find("Subject: Sub^[[5mject"), std::string::npos) << bad;
  EXPECT_NE(bad.find("Wipe^[[2J^[]0;owned^G"), std::string::npos) << bad;
  for (const std::string& text : {bad, log}) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\x07'), std::string::npos);
  }
}

TEST(FtnToss, RefusedPacketsGoWholeToBadAndStoreNothing) {
  FtnBoard b(kLeaf, kHub);
  // Source for cut.pkt below, which is this packet without its last byte.
  const std::string good = WritePacket(FromHub({Echo("TOLVAN.NET", "21:1/1 1", "Hi\r")}));
  Packet wrongPassword = FromHub({Echo("TOLVAN.NET", "21:1/1 2", "Hi\r")});
  // Each of the three packets from here on differs from an accepted one in a single header field,
  // so the logged reason can't come from anything else.
  wrongPassword.header.password = "guess";
  Packet elsewhere = FromHub({Echo("TOLVAN.NET", "21:1/1 3", "Hi\r")});
  elsewhere.header.to = {21, 1, 200, 0};
  Packet stranger = FromHub({Echo("TOLVAN.NET", "21:1/1 4", "Hi\r")});
  stranger.header.from = {21, 1, 300, 0};
  struct Case {
    const char* name;
    std::string bytes;
    const char* logged;
  };
  const Case cases[] = {
      {"pw.pkt", WritePacket(wrongPassword), "pw.pkt refused: wrong password"},
      {"to.pkt", WritePacket(elsewhere), "to.pkt refused: addressed to 21:1/200"},
      {"from.pkt", WritePacket(stranger), "from.pkt refused: from 21:1/300, not an uplink"},
      {"cut.pkt", good.substr(0, good.size() - 1), "cut.pkt refused: cut short"},
      {"tiny.pkt", "PK", "tiny.pkt refused: shorter than a packet header"},
      {"junk.mo1", "not a zip at all", "junk.mo1 is no sound bundle"},
  };
  // All six lie in the inbound for the same toss, so one refusal must not stop the others from
  // being handled.
  for (const Case& c : cases) b.dir.Write(std::string("ftn/inbound/") + c.name, c.bytes);
  TossResult r = b.Toss();
  EXPECT_EQ(r.stored, 0);
  EXPECT_EQ(r.badPackets, 6);
  EXPECT_TRUE(b.Messages().empty());
  std::string log = b.dir.Read("ftn.log");
  for (const Case& c : cases) {
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged << "\n" << log;
    // Kept byte for byte, so the sysop can look at the file or toss it again. It has left the
    // inbound, so the next toss won't meet it.
    EXPECT_EQ(b.dir.Read(std::string("ftn/bad/") + c.name), c.bytes) << c.name;
    EXPECT_FALSE(tolvan::FileExists(b.config.inbound + "/" + c.name));
  }
}

// Netmail as it arrives: who it is from (zone and point included), and where what is not
// for a user here goes.
TEST(FtnToss, NetmailIsDeliveredOnlyToThisBoardWithItsSendersWholeAddress) {
  struct Case {
    const char* what;
    int headerZone;  // 0: as older mailers write it
    int destNet, destNode;
    std::string kludges;
    std::string note;    // the stored sender note, or empty when it is bad mail
    std::string logged;  // the bad-mail line
  };
  // The stored note is "FTN", the sender's address and the MSGID. INTL gives the receiver first
  // and then the sender, and FMPT adds the sender's point: 21:1/300 with FMPT 5 becomes
  // 21:1/300.5. The zone in INTL wins over the one in the packet header, so the second case is
  // from 2:1/300. With zone 0 in the header and no INTL, the zone becomes 21.
  const Case cases[] = {
      {"4D sender", 21, 1, 100, "\x01INTL 21:1/100 21:1/300\r\x01" "FMPT 5\r",
       "FTN 21:1/300.5 21:1/300.5 0000aaaa", ""},
      {"another zone", 21, 1, 100, "\x01INTL 21:1/100 2:1/300\r", "FTN 2:1/300 21:1/300.5 0000aaaa",
       ""},
      {"zone 0 header", 0, 1, 100, "", "FTN 21:1/300 21:1/300.5 0000aaaa", ""},
      {"a point behind us", 21, 1, 100, "\x01INTL 21:1/100 21:1/1\r\x01TOPT 3\r", "",
       "netmail for 21:1/100.3, a point behind this board"},
      {"transit", 21, 5, 5, "\x01INTL 22:5/5 21:1/1\r", "",
       "netmail for 22:5/5, not this board (transit netmail is not passed on)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FtnBoard b(kLeaf, kHub);
    b.dir.Write("user/user.lst", "Jane Doe\r\n 7 \r\n");
    PackedMessage m;
    // The message header has net and node but neither zone nor point, so those have to come from
    // the control lines or the packet header.
    m.origNet = 1, m.origNode = 300, m.destNet = c.destNet, m.destNode = c.destNode;
    m.dateTime = "25 Dec 26  09:30:00";
    m.from = "Point Person";
    m.to = "Jane Doe";
    m.subject = "Hello";
    m.text = c.kludges + "\x01MSGID: 21:1/300.5 0000aaaa\rHi\r";
    Packet p = FromHub({m});
    // Both zones are set, since older mailers leave both at 0. The packet must still be accepted
    // as coming from the hub.
    p.header.from.zone = p.header.to.zone = c.headerZone;
    b.dir.Write("ftn/inbound/1.pkt", WritePacket(p));
    TossResult r = b.Toss();
    EXPECT_EQ(r.badPackets, 0) << b.dir.Read("ftn.log");
    auto mails = tolvan::ParseMailbox(b.dir.Read("user/7.eml")).mails;
    // An empty note marks the cases that must not be delivered. Their reason has to appear in the
    // bad-mail log and in the board's own log.
    if (c.note.empty()) {
      EXPECT_TRUE(mails.empty());
      EXPECT_NE(b.dir.Read("ftn/badmail.log").find(c.logged), std::string::npos)
          << b.dir.Read("ftn/badmail.log");
      EXPECT_NE(b.dir.Read("ftn.log").find(c.logged), std::string::npos);
    } else {
      ASSERT_EQ(mails.size(), 1u) << b.dir.Read("ftn.log");
      EXPECT_EQ(mails[0].from, "Point Person");
      EXPECT_EQ(mails[0].fromNote, c.note);
    }
  }
}

// Two uplinks in two zones, with an address of ours in each: every area goes to its own
// uplink from our address in that zone, and netmail to the uplink of its zone.
TEST(FtnScan, EachUplinkGetsItsAreasAndTheNetmailOfItsZone) {
  FtnBoard a(kLeaf, kHub);
  const Address otherAka{22, 9, 100, 0}, otherHub{22, 9, 1, 0};
  a.config.addresses.push_back(otherAka);
  // OTHER.NET is tied to base 1, the general base, which is why the second post further down goes
  // to general.dat.
  a.config.uplinks.push_back({otherHub, "Other", "", {{"OTHER.NET", 1}}});
  // Marks the end of both bases, so that just the posts below are new.
  a.Scan();
  a.Post("Ann Author", "Local Echo", "In zone 21");
  // Post writes to the network base alone, so the message for the other area is appended by hand.
  tolvan::AppendToBase({a.dir.path() + "/msgs/general.dat", a.dir.path() + "/msgs/general.idx"},
                       {"", "Ann Author", "Everyone", "", "Far Echo", "12-25-2026", "10:00:00", ""},
                       "In zone 22", 100);
  // An answer to a point: the address has a point number, and the MSGID of the message answered
  // goes along for the REPLY line.
  tolvan::QueueNetmail(a.board->files(), {"Ann Author", "Point Pal", {21, 1, 300, 2},
                                          "21:1/300.2 0000beef", "Re Hi", "12-25-2026",
                                          "11:00:00", "Back at you"});
  tolvan::QueueNetmail(a.board->files(), {"Ann Author", "Far Friend", {22, 7, 7, 0}, "",
                                          "Hello", "12-25-2026", "11:05:00", "Far away"});
  ScanResult sent = a.Scan();
  // Two echoes and two netmails, one of each for either uplink.
  EXPECT_EQ(sent.sent, 4);
  ASSERT_EQ(sent.packets.size(), 2u);
  // Mail that went into a packet leaves the queue, or the next scan would send it again.
  EXPECT_TRUE(tolvan::ReadNetmailQueue(a.board->files()).mails.empty());
  Packet home, far;
  // The packets are in the order of the uplinks in the configuration, so the first is for the hub
  // in zone 21.
  ASSERT_EQ(ReadPacket(tolvan::ReadFile(sent.packets[0]), home), PacketError::None);
  ASSERT_EQ(ReadPacket(tolvan::ReadFile(sent.packets[1]), far), PacketError::None);
  EXPECT_EQ(home.header.to, kHub);
  EXPECT_EQ(far.header.from, otherAka);
  EXPECT_EQ(far.header.to, otherHub);
  EXPECT_EQ(far.header.password, "Other");
  // A zone other than the main address's gets its own folder with the zone in hex as extension: 22
  // is 0x16. The name 00090001 is net 9, node 1.
  EXPECT_EQ(tolvan::ReadFile(a.dir.path() + "/ftn/outbound.016/00090001.flo"),
            "^" + sent.packets[1] + "\n");
  ASSERT_EQ(home.messages.size(), 2u);
  ASSERT_EQ(far.messages.size(), 2u);
  EXPECT_TRUE(home.messages[0].text.starts_with("AREA:TOLVAN.NET\r"));
  EXPECT_TRUE(far.messages[0].text.starts_with("AREA:OTHER.NET\r\x01MSGID: 22:9/100 "));
  EXPECT_NE(far.messages[0].text.find(" * Origin: Tolvan Demo BBS (22:9/100)\r"), std::string::npos);

  const PackedMessage& toPoint = home.messages[1];
  EXPECT_EQ(toPoint.to, "Point Pal");
  EXPECT_EQ(toPoint.from, "Ann Author");
  EXPECT_EQ(toPoint.attribute, kAttributePrivate);
  // The header holds the node 1/300 alone. The point 2 travels in the TOPT line checked next.
  EXPECT_EQ(std::pair(toPoint.destNet, toPoint.destNode), std::pair(1, 300));
  // INTL has the receiver first and then the sender, both without a point.
  EXPECT_TRUE(toPoint.text.starts_with("\x01INTL 21:1/300 21:1/100\r\x01TOPT 2\r\x01MSGID: 21:1/100 "))
      << toPoint.text;
  EXPECT_NE(toPoint.text.find("\r\x01REPLY: 21:1/300.2 0000beef\r"), std::string::npos);
  EXPECT_TRUE(toPoint.text.ends_with("\rBack at you\r")) << toPoint.text;
  EXPECT_TRUE(far.messages[1].text.starts_with("\x01INTL 22:7/7 22:9/100\r\x01MSGID: 22:9/100 "));
}

// As a point of its uplink the board sends as points do: net -1 in the packet header, FMPT,
// and no SEEN-BY or PATH entry of its own.
TEST(FtnScan, APointSendsAsAPoint) {
  // Point 5 of the hub itself, so board and uplink share zone, net and node.
  const Address point{21, 1, 1, 5};
  FtnBoard a(point, kHub);
  a.Scan();
  a.Post("Ann Author", "From A Point", "Hi");
  tolvan::QueueNetmail(a.board->files(), {"Ann Author", "Hub Sysop", kHub, "", "Hi", "12-25-2026",
                                          "11:00:00", "Hello boss"});
  ScanResult sent = a.Scan();
  ASSERT_EQ(sent.packets.size(), 1u);
  const std::string bytes = tolvan::ReadFile(sent.packets[0]);
  // Bytes 20 and 21 are the sender's net in the packet header, low byte first. 0xFFFF is -1 in 16
  // bits.
  EXPECT_EQ(static_cast<uint8_t>(bytes[20]) | static_cast<uint8_t>(bytes[21]) << 8, 0xFFFF);
  Packet p;
  ASSERT_EQ(ReadPacket(bytes, p), PacketError::None);
  // Reading the packet gives the full address back, although the net field itself says -1.
  EXPECT_EQ(p.header.from, point);
  ASSERT_EQ(p.messages.size(), 2u);
  // SEEN-BY names the hub's node alone, as it has no way to show a point.
  EXPECT_NE(p.messages[0].text.find(" * Origin: Tolvan Demo BBS (21:1/1.5)\rSEEN-BY: 1/1\r"),
            std::string::npos) << p.messages[0].text;
  EXPECT_EQ(p.messages[0].text.find("PATH"), std::string::npos);
  // Both addresses in INTL are 21:1/1 because points are left out, so FMPT is what tells the
  // sender from the hub.
  EXPECT_TRUE(p.messages[1].text.starts_with("\x01INTL 21:1/1 21:1/1\r\x01" "FMPT 5\r"))
      << p.messages[1].text;
}

TEST(FtnDemoBoard, ItsExamplesWorkOnceEdited) {
  const std::string board = TOLVAN_SOURCE_DIR "/board";
  const std::string example = tolvan::ReadFile(board + "/ftn.cnf");
  // The settings in the example are commented out, so parsing it as it stands finds no address.
  EXPECT_EQ(ParseFtnConfig(example).error, "no address is set") << "unused until edited";
  std::string edited;
  // Uncomments the settings: a line that starts with "#" directly followed by text is taken
  // without the "#", while "# " marks prose and is skipped. The length runs up to and including
  // the line end, so "#area X 2" gives "area X 2" with its newline. That newline can also start
  // the next match.
  for (size_t at = 0; (at = example.find("\n#", at)) != std::string::npos; ++at)
    if (example.compare(at + 2, 1, " ") != 0 && at + 2 < example.size())
      edited += example.substr(at + 2, example.find('\n', at + 1) - at - 1);
  EXPECT_NE(edited.find("uplink 21:1/1\npassword = CHANGEME\narea TOLVAN.NET 2"), std::string::npos)
      << edited;
  ConfigResult parsed = ParseFtnConfig(edited);
  ASSERT_TRUE(parsed.config) << parsed.error << "\n" << edited;
  ASSERT_EQ(parsed.config->uplinks[0].areas.size(), 1u);
  FtnBoard b(kLeaf, kHub);
  // The base number in the example has to exist on the demo board, or the area would have nowhere
  // to go.
  EXPECT_TRUE(tolvan::FindMessageBase(b.board->files(), parsed.config->uplinks[0].areas[0].baseNumber));
  // binkd itself reads the example made for the board.
  if (tolvan::FileExists("/usr/sbin/binkd")) {
    // Run from within the board's directory, so relative paths in the configuration are resolved
    // there. A machine without binkd skips this part.
    std::string check = "cd '" + b.dir.path() + "' && /usr/sbin/binkd -d binkd.conf >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
  }
}

// setup from its questions: the two files, what binkd makes of its own, and the first scan
// sending what was posted after it.
TEST(FtnSetup, WritesBothFilesAndTheFirstScanSendsWhatCameAfter) {
  FtnBoard b(kLeaf, kHub);
  // Posted before setup and must not be sent, unlike the post made after it.
  b.Post("Old Timer", "Before", "Posted before the board was networked");
  // One answer per line. "not an address" is refused and the question comes again, so 21:1/1
  // answers it. The area without a base number isn't taken either, and the empty line ends the
  // list of areas.
  std::istringstream answers("21:1/100\nnot an address\n21:1/1\nhub.example.org\nSecret\n"
                             "TOLVAN.NET\nTOLVAN.NET:2\n\n");
  std::ostringstream out, err;
  SetupAnswers options;
  // Given as an option and so absent from the answers above.
  options.listen = "127.0.0.1:24999";
  ASSERT_EQ(RunSetup(b.dir.path(), options, answers, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("that is no address"), std::string::npos);
  EXPECT_NE(out.str().find("binkd -p -P 21:1/1 binkd.conf"), std::string::npos) << out.str();
  ConfigResult parsed = ParseFtnConfig(b.dir.Read("ftn.cnf"));
  ASSERT_TRUE(parsed.config) << parsed.error;
  EXPECT_EQ(parsed.config->Main(), kLeaf);
  ASSERT_EQ(parsed.config->uplinks.size(), 1u);
  EXPECT_EQ(parsed.config->uplinks[0].password, "Secret");
  ASSERT_EQ(parsed.config->uplinks[0].areas.size(), 1u);
  const std::string binkd = b.dir.Read("binkd.conf");
  // The answer had no port, so binkd's usual 24554 is added.
  EXPECT_NE(binkd.find("\nnode 21:1/1@fidonet hub.example.org:24554 Secret\n"), std::string::npos);
  EXPECT_NE(binkd.find("\nlisten 127.0.0.1\niport 24999\n"), std::string::npos);
  // The file holds the session password, so other users of the machine must not be able to read
  // it.
  EXPECT_EQ(std::filesystem::status(b.dir.path() + "/binkd.conf").permissions() &
                std::filesystem::perms::others_read,
            std::filesystem::perms::none);
  if (tolvan::FileExists("/usr/sbin/binkd")) {
    std::string check = "cd '" + b.dir.path() + "' && /usr/sbin/binkd -d binkd.conf >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << binkd;
  }
  b.Post("Ann Author", "After", "Posted after setup");
  // Its folders are the board's own, anchored there as tolvan-ftn does.
  EXPECT_EQ(parsed.config->outbound, "ftn/outbound");
  // The parsed paths are relative to the board. Used as they are, they would be resolved against
  // the directory the test runs in.
  parsed.config->inbound = b.config.inbound;
  parsed.config->outbound = b.config.outbound;
  ScanResult sent = ftn::Scan(*b.board, *parsed.config, *b.log);
  // The scan sends at once and doesn't just set a mark, so setup has set the marks itself.
  // "Before" lies ahead of them and stays at home.
  EXPECT_EQ(sent.sent, 1);
  Packet p = ReadSent(sent);
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].subject, "After");

  // Run again on a board set up already, it leaves both files as they are.
  std::istringstream none;
  // The input is empty, so this refusal has to come without an answer to any question.
  EXPECT_EQ(RunSetup(b.dir.path(), options, none, out, err), 1);
  EXPECT_NE(err.str().find("set up already"), std::string::npos);
  EXPECT_EQ(b.dir.Read("binkd.conf"), binkd);
}

TEST(FtnSetup, RefusesWhatWouldNotWorkAndWritesNothing) {
  struct Case {
    std::vector<std::string> options;
    const char* error;
  };
  const Case cases[] = {
      {{"--area", "X:9"}, "there is no base 9"},
      {{"--password", "has blank"}, "1 to 8 characters"},
      {{"--address", "21:1/100.5"}, "a point's uplink is its own node (21:1/100)"},
      {{"--listen", "nowhere"}, "--listen is ADDRESS:PORT"},
  };
  for (const Case& c : cases) {
    // A new board for each case, so nothing written in one could make the next fail.
    FtnBoard b(kLeaf, kHub);
    SetupAnswers a;
    // A complete and valid set of options. The case's own option is added at the end, so it alone
    // is to blame for the refusal.
    std::vector<std::string> args = {"--address", "21:1/100", "--uplink", "21:1/1", "--host",
                                     "hub", "--password", "pw", "--area", "TOLVAN.NET:2"};
    std::string error;
    args.insert(args.end(), c.options.begin(), c.options.end());
    // These options are well formed and parse. It is RunSetup that refuses them, once it checks
    // what they mean.
    ASSERT_TRUE(ParseSetupOptions(args, a, error)) << error;
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(RunSetup(b.dir.path(), a, in, out, err), 1) << c.error;
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    // Neither the configuration nor the marks may be touched when setup refuses.
    EXPECT_EQ(b.dir.Read("ftn.cnf"), tolvan::ReadFile(TOLVAN_SOURCE_DIR "/board/ftn.cnf"));
    EXPECT_FALSE(tolvan::FileExists(b.dir.path() + "/ftn/marks.dat"));
  }
  SetupAnswers a;
  std::string error;
  // These fail earlier, in the parser: an address without a node, and an option without its value.
  EXPECT_FALSE(ParseSetupOptions({"--address", "21:1"}, a, error));
  EXPECT_FALSE(ParseSetupOptions({"--host"}, a, error));
}

TEST(FtnDupes, TheFileKeepsOnlyTheNewestKeys) {
  TempDir dir;
  const std::string path = dir.path() + "/dupes.dat";
  {
    // The inner scope ends this object's life before the file is opened again, so the checks below
    // see what is on disk.
    DupeFile dupes(path);
    // Five keys more than the file keeps, numbered from 0 to kDupeKeep + 4. Trimming drops the
    // oldest five, so 4 is gone and 5 is the oldest one left.
    for (size_t i = 0; i < kDupeKeep + 5; ++i) dupes.Add("A " + std::to_string(i));
    dupes.Trim();
  }
  DupeFile again(path);
  EXPECT_FALSE(again.Seen("A 4"));
  EXPECT_TRUE(again.Seen("A 5"));
  EXPECT_TRUE(again.Seen("A " + std::to_string(kDupeKeep + 4)));
}

// A hub running crashmail, another tosser: its settings, inbound and one *.MSG echo area
// that `exportTo` receives, two nodes with their AreaFix passwords, and netmail routed to
// each node directly.
struct CrashmailHub {
  // The default exports the echo to the leaf board's address. Another address leaves the leaf
  // unsubscribed, which the AreaFix test needs at its start.
  explicit CrashmailHub(const std::string& exportTo = "21:1/100") {
    for (const char* folder : {"in", "out", "tmp", "bad", "netmail", "echo", "write"})
      tolvan::MakeDirectories(dir.path() + "/" + folder);
    const std::string d = dir.path();
    // All paths are absolute, so the working directory doesn't matter. The passwords have to match
    // those of the boards: "Secret" for 21:1/100 and "Other" for 21:1/200, each followed by the
    // node's AreaFix password.
    dir.Write("prefs", "SYSOP \"Hub Sysop\"\nLOGFILE \"" + d + "/crashmail.log\"\nLOGLEVEL 6\n"
                       "DUPEFILE \"" + d + "/dupes\" 200\nDUPEMODE BAD\nINBOUND \"" + d + "/in\"\n"
                       "OUTBOUND \"" + d + "/out\"\nTEMPDIR \"" + d + "/tmp\"\nCREATEPKTDIR \"" + d +
                       "/tmp\"\nPACKETDIR \"" + d + "/out\"\nSTATSFILE \"" + d + "/stats\"\n"
                       "AREAFIXNAME \"AreaFix\"\nAKA 21:1/1\nDOMAIN \"FidoNet\"\n"
                       "NODE 21:1/100 \"\" \"Secret\" PACKNETMAIL\nAREAFIXINFO \"Fixit\" \"A\" \"\" \"\"\n"
                       "NODE 21:1/200 \"\" \"Other\" PACKNETMAIL\nAREAFIXINFO \"Fix2\" \"A\" \"\" \"\"\n"
                       "ROUTE \"21:1/100\" \"21:1/100\" 21:1/1\nROUTE \"21:1/200\" \"21:1/200\" 21:1/1\n"
                       "NETMAIL \"NETMAIL\" 21:1/1 MSG \"" + d + "/netmail\"\n"
                       "AREA \"BAD\" 21:1/1 MSG \"" + d + "/bad\"\n"
                       "AREA \"TOLVAN.NET\" 21:1/1 MSG \"" + d + "/echo\"\nGROUP A\nEXPORT " + exportTo +
                       "\n");
  }
  tolvan::test::ProgramRun Toss() const {
    return tolvan::test::RunToEnd({"/usr/bin/crashmail", "SETTINGS", dir.path() + "/prefs", "TOSS"});
  }
  // Hands what the hub has for a node (its .flo in the outbound) to that node's inbound, as
  // a mailer would; the number of files handed over.
  int Deliver(const std::string& flo, const std::string& inbound) const {
    const std::string path = dir.path() + "/out/" + flo;
    auto list = tolvan::TryReadFile(path);
    // No list means the hub has nothing for this node, which isn't an error.
    if (!list) return 0;
    tolvan::MakeDirectories(inbound);
    int handed = 0;
    for (size_t at = 0; at < list->size();) {
      size_t end = list->find('\n', at);
      // If the last line has no line end, end is npos: the rest of the text is taken, and the next
      // statement sets at to the size, which ends the loop.
      std::string line = list->substr(at, end - at);
      at = end == std::string::npos ? list->size() : end + 1;
      // The first character tells a mailer what to do with the file after sending. It isn't part
      // of the path.
      if (!line.empty() && (line[0] == '^' || line[0] == '#' || line[0] == '~')) line.erase(0, 1);
      if (line.empty()) continue;
      // Moves the file, so it is gone from the hub as it would be after a real session.
      std::filesystem::rename(line, inbound + "/" + std::filesystem::path(line).filename().string());
      ++handed;
    }
    // Without this a later call would find the same names again, and their files have moved away
    // already.
    tolvan::RemoveFile(path);
    return handed;
  }
  // The only stored message of an area folder (crashmail keeps 1.msg for the high-water
  // mark): FTS-0001's 190-byte header, then the text.
  struct Stored {
    std::string from, to, subject, text;
  };
  std::optional<Stored> OnlyMessage(const std::string& folder) const {
    std::vector<std::string> files = tolvan::ListFiles(dir.path() + "/" + folder);
    // More than one message is refused as well as none, so a test can't pass on the wrong one.
    if (files.size() != 1) return std::nullopt;
    auto bytes = tolvan::TryReadFile(dir.path() + "/" + folder + "/" + files[0]);
    if (!bytes || bytes->size() < 190) return std::nullopt;
    // Header fields have a fixed size and end at the first NUL. If there is none, find gives npos
    // and the whole field is used.
    auto field = [&](size_t at, size_t size) {
      std::string f = bytes->substr(at, size);
      return f.substr(0, f.find('\0'));
    };
    std::string text = bytes->substr(190);
    return Stored{field(0, 36), field(36, 36), field(72, 72), text.substr(0, text.find('\0'))};
  }
  TempDir dir;
};

// Our packets against another tosser both ways: crashmail stores what we scan out, and we
// store what its crashwrite makes.
TEST(FtnPeers, CrashmailTossesOurPacketAndWeTossItsOwn) {
  if (!tolvan::FileExists("/usr/bin/crashmail") || !tolvan::FileExists("/usr/bin/crashwrite"))
    GTEST_SKIP() << "crashmail is not installed (scripts/install-deps.sh)";
  FtnBoard a(kLeaf, kHub);
  CrashmailHub hub;
  // Sets the mark, so the post that follows is sent by the next scan.
  a.Scan();
  a.Post("Ann Author", "Hello Net", "|2Hi |6from the leaf board.");
  ScanResult sent = a.Scan();
  ASSERT_EQ(sent.sent, 1);
  std::filesystem::copy_file(sent.packets[0], hub.dir.path() + "/in/0000abcd.pkt");
  tolvan::test::ProgramRun toss = hub.Toss();
  ASSERT_EQ(toss.status, 0) << toss.output;
  auto stored = hub.OnlyMessage("echo");
  // If there isn't exactly one message, the failure text lists the files that are in the echo
  // folder.
  ASSERT_TRUE(stored) << [&] {
    std::string names;
    for (const std::string& f : tolvan::ListFiles(hub.dir.path() + "/echo")) names += f + " ";
    return names;
  }();
  EXPECT_EQ(stored->from, "Ann Author");
  EXPECT_EQ(stored->to, "All");
  EXPECT_EQ(stored->subject, "Hello Net");
  EXPECT_NE(stored->text.find("Hi from the leaf board."), std::string::npos) << stored->text;
  EXPECT_NE(stored->text.find(" * Origin: Tolvan Demo BBS (21:1/100)"), std::string::npos)
      << stored->text;
  EXPECT_TRUE(tolvan::ListFiles(hub.dir.path() + "/bad").empty()) << "crashmail refused our message";

  hub.dir.Write("text.txt", "Greetings from a hub that runs another tosser.\n");
  // Makes a packet addressed to the leaf board. Its password and addresses have to match the
  // board's uplink, or the toss would refuse the whole packet.
  tolvan::test::ProgramRun write = tolvan::test::RunToEnd(
      {"/usr/bin/crashwrite", "DIR", hub.dir.path() + "/write", "FROMNAME", "Hub Sysop",
       "FROMADDR", "21:1/1", "TONAME", "All", "SUBJECT", "From The Hub", "AREA", "TOLVAN.NET",
       "ORIGIN", "The Hub", "TEXT", hub.dir.path() + "/text.txt", "PKTFROMADDR", "21:1/1",
       "PKTTOADDR", "21:1/100", "PASSWORD", "Secret"});
  ASSERT_EQ(write.status, 0) << write.output;
  std::vector<std::string> written = tolvan::ListFiles(hub.dir.path() + "/write");
  ASSERT_EQ(written.size(), 1u);
  tolvan::MakeDirectories(a.config.inbound);
  std::filesystem::copy_file(hub.dir.path() + "/write/" + written[0],
                             a.config.inbound + "/" + written[0]);
  EXPECT_EQ(a.Toss().stored, 1) << tolvan::ReadFile(a.dir.path() + "/ftn.log");
  const std::vector<tolvan::MessageRecord> messages = a.Messages();
  ASSERT_FALSE(messages.empty());
  // A stored message is appended, so it is the last one, after the board's own post.
  EXPECT_EQ(messages.back().from, "Hub Sysop");
  EXPECT_EQ(messages.back().title, "From The Hub");
  EXPECT_NE(messages.back().text.find("Greetings from a hub that runs another tosser."),
            std::string::npos)
      << messages.back().text;
}

bool HaveCrashmail() {
  return tolvan::FileExists("/usr/bin/crashmail") && tolvan::FileExists("/usr/bin/crashwrite");
}

// An echo for the hub written by crashwrite, as the node 21:1/200 would send it (without a
// MSGID: crashwrite's come from the time, and two in one second would be dupes).
void EchoFromOtherNode(const CrashmailHub& hub, const std::string& subject) {
  hub.dir.Write("text.txt", "Sent to the hub by 21:1/200.\n");
  // Writes straight into the hub's inbound, with the password the hub's settings hold for
  // 21:1/200.
  tolvan::test::ProgramRun write = tolvan::test::RunToEnd(
      {"/usr/bin/crashwrite", "DIR", hub.dir.path() + "/in", "FROMNAME", "Far Node", "FROMADDR",
       "21:1/200", "TONAME", "All", "SUBJECT", subject, "AREA", "TOLVAN.NET", "ORIGIN", "Far",
       "TEXT", hub.dir.path() + "/text.txt", "PKTFROMADDR", "21:1/200", "PKTTOADDR", "21:1/1",
       "PASSWORD", "Other", "NOMSGID"});
  // A failed ASSERT returns from this helper and not from the test that called it.
  ASSERT_EQ(write.status, 0) << write.output;
}

// The sysop's AreaFix request against crashmail's own AreaFix: +TAG subscribes, the answer
// reaches the sysop's mailbox, and the echo's mail arrives from then on.
TEST(FtnPeers, CrashmailsAreafixSubscribesUsAndTheEchoThenArrives) {
  if (!HaveCrashmail()) GTEST_SKIP() << "crashmail is not installed (scripts/install-deps.sh)";
  FtnBoard a(kLeaf, kHub);
  a.config.uplinks[0].areafixPassword = "Fixit";
  a.dir.Write("user/user.lst", "Sysop\r\n 1 \r\n");
  // The hub exports the echo to 21:1/200 alone, so the leaf starts without a subscription.
  CrashmailHub hub("21:1/200");
  a.Scan();
  EchoFromOtherNode(hub, "Before We Asked");
  ASSERT_EQ(hub.Toss().status, 0);
  // The list for 21:1/100 is named 00010064, as node 100 is 0x64.
  EXPECT_EQ(hub.Deliver("00010064.flo", a.config.inbound), 0) << "not subscribed yet";

  // The refusal is returned as text, and an empty string means that the request can be sent.
  EXPECT_EQ(AreafixRefusal(&a.config.uplinks[0], {}), "no request: give +TAG, -TAG, %LIST, %QUERY ...");
  ASSERT_EQ(AreafixRefusal(&a.config.uplinks[0], {"+TOLVAN.NET"}), "");
  QueueAreafix(*a.board, a.config.uplinks[0], {"+TOLVAN.NET"});
  ScanResult sent = a.Scan();
  ASSERT_EQ(sent.packets.size(), 1u);
  Packet request = ReadSent(sent);
  ASSERT_EQ(request.messages.size(), 1u);
  EXPECT_EQ(request.messages[0].to, "AreaFix");
  // AreaFix takes its password from the subject, so this has to be the one set for the uplink
  // above and in the hub's settings.
  EXPECT_EQ(request.messages[0].subject, "Fixit");
  std::filesystem::copy_file(sent.packets[0], hub.dir.path() + "/in/0000abcd.pkt");
  tolvan::test::ProgramRun toss = hub.Toss();
  ASSERT_EQ(toss.status, 0) << toss.output;
  EXPECT_NE(tolvan::ReadFile(hub.dir.path() + "/crashmail.log").find("AreaFix: Request from 21:1/100"),
            std::string::npos);

  ASSERT_GE(hub.Deliver("00010064.flo", a.config.inbound), 1) << toss.output;
  a.Toss();
  auto mails = tolvan::ParseMailbox(a.dir.Read("user/1.eml")).mails;
  ASSERT_EQ(mails.size(), 1u) << a.dir.Read("ftn.log");
  // The answer reaches user 1, the Sysop of the list written above. Its sender is the sysop's name
  // from the hub's settings.
  EXPECT_EQ(mails[0].from, "Hub Sysop");
  EXPECT_TRUE(mails[0].fromNote.starts_with("FTN 21:1/1")) << mails[0].fromNote;
  EXPECT_NE(mails[0].text.find("TOLVAN.NET"), std::string::npos) << mails[0].text;

  EchoFromOtherNode(hub, "After We Asked");
  ASSERT_EQ(hub.Toss().status, 0);
  ASSERT_GE(hub.Deliver("00010064.flo", a.config.inbound), 1)
      << tolvan::ReadFile(hub.dir.path() + "/crashmail.log");
  EXPECT_EQ(a.Toss().stored, 1) << a.dir.Read("ftn.log");
  // The echo from before the request isn't sent afterwards, so the base holds one message.
  ASSERT_EQ(a.Messages().size(), 1u);
  EXPECT_EQ(a.Messages()[0].title, "After We Asked");
}

// Netmail between two boards with crashmail as the hub in the middle, there and back.
TEST(FtnPeers, NetmailGoesThroughCrashmailAndTheAnswerComesBack) {
  if (!HaveCrashmail()) GTEST_SKIP() << "crashmail is not installed (scripts/install-deps.sh)";
  FtnBoard a(kLeaf, kHub), b({21, 1, 200, 0}, kHub);
  // The hub's settings give node 21:1/200 this password, while the fixture starts with "Secret".
  b.config.uplinks[0].password = "Other";
  a.dir.Write("user/user.lst", "Ann Author\r\n 1 \r\n");
  b.dir.Write("user/user.lst", "Bob Reader\r\n 1 \r\n");
  CrashmailHub hub;
  tolvan::QueueNetmail(a.board->files(), {"Ann Author", "Bob Reader", {21, 1, 200, 0}, "",
                                          "Via The Hub", "12-25-2026", "11:00:00",
                                          "Hello Bob, through the hub."});
  // This is the board's first scan. The echo bases are just marked by it, but queued netmail goes
  // out at once.
  ScanResult sent = a.Scan();
  ASSERT_EQ(sent.packets.size(), 1u);
  std::filesystem::copy_file(sent.packets[0], hub.dir.path() + "/in/00000001.pkt");
  ASSERT_EQ(hub.Toss().status, 0);
  // Node 200 is 0xc8, so its list is 000100c8.flo.
  ASSERT_GE(hub.Deliver("000100c8.flo", b.config.inbound), 1)
      << tolvan::ReadFile(hub.dir.path() + "/crashmail.log");
  b.Toss();
  auto bobs = tolvan::ParseMailbox(b.dir.Read("user/1.eml")).mails;
  ASSERT_EQ(bobs.size(), 1u) << b.dir.Read("ftn.log");
  EXPECT_EQ(bobs[0].from, "Ann Author");
  EXPECT_EQ(bobs[0].title, "Via The Hub");
  EXPECT_NE(bobs[0].text.find("Hello Bob, through the hub."), std::string::npos);
  // The note of a stored netmail holds the sender's address and MSGID. The answer below is
  // addressed from these two, as there is nothing else to go by.
  auto origin = tolvan::ParseNetmailNote(bobs[0].fromNote);
  ASSERT_TRUE(origin) << bobs[0].fromNote;
  EXPECT_EQ(origin->address, kLeaf);

  tolvan::QueueNetmail(b.board->files(), {"Bob Reader", "Ann Author", origin->address,
                                          origin->msgid, "Re Via The Hub", "12-25-2026",
                                          "12:00:00", "Got it, Ann."});
  sent = b.Scan();
  ASSERT_EQ(sent.packets.size(), 1u);
  // Named differently from the first packet, as copy_file fails if the target exists.
  std::filesystem::copy_file(sent.packets[0], hub.dir.path() + "/in/00000002.pkt");
  ASSERT_EQ(hub.Toss().status, 0);
  ASSERT_GE(hub.Deliver("00010064.flo", a.config.inbound), 1);
  a.Toss();
  auto anns = tolvan::ParseMailbox(a.dir.Read("user/1.eml")).mails;
  ASSERT_EQ(anns.size(), 1u) << a.dir.Read("ftn.log");
  EXPECT_EQ(anns[0].from, "Bob Reader");
  // Fifteen characters cover "FTN", the sender's address and the start of the MSGID. The blank
  // right after 200 shows that the address has no point.
  EXPECT_EQ(anns[0].fromNote.substr(0, 15), "FTN 21:1/200 21");
  EXPECT_NE(anns[0].text.find("Got it, Ann."), std::string::npos);
}

}  // namespace
}  // namespace ftn

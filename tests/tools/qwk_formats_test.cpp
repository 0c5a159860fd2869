// The offline-mail packet and reply formats, byte for byte.
#include <gtest/gtest.h>

#include "config/settings.h"

#include "qwk/packet_writer.h"
#include "qwk/qwk_fields.h"
#include "qwk/reply_reader.h"

namespace tolvan::qwk {
namespace {

// The oversized reply below is built from this same limit, so it stays too long if the default
// changes.
const size_t kMaxText = SystemSettings{}.maxMessageBytes;

// Records a failure and returns empty text, so the test's remaining checks still run. The ASSERT
// macros can't be used here, as they need a function that returns void.
std::string Find(const std::vector<PacketFile>& files, const std::string& name) {
  for (const PacketFile& f : files)
    if (f.name == name) return f.bytes;
  ADD_FAILURE() << "no " << name;
  return "";
}

// Fixed names, date and time, so the tests can spell out the expected header bytes.
PacketMessage Message(int conference, int number, std::string text) {
  return PacketMessage{conference, number, "JANE DOE", "Everyone", "Lunch", "01-02-2026",
                       "10:11:12", std::move(text), false};
}

// A reply as readers write it: the conference in the number field.
std::string ReplyBlocks(int conference, const std::string& to, const std::string& title,
                        const std::string& text, bool isPrivate = false) {
  PacketMessage m{conference, conference, "SOMEBODY ELSE", to, title, "01-03-2026", "09:00:00",
                  text, isPrivate};
  return MessageBlocks(m, 1);
}

// Replies start at the second block; the first holds the board's ID, which the reader compares
// with its own.
std::string RepFile(const std::string& body) { return Field("TOLVAN", kBlockSize) + body; }

// The last byte is the exponent plus 128, and the mantissa's leading 1 is implied. For example 10
// is 0.625 * 2^4: the exponent byte is 0x84, and binary .101 without its first 1 leaves 0x20 in
// the third byte.
TEST(QwkFields, BlockNumbersAsMicrosoftBinarySingles) {
  struct Case {
    uint32_t value;
    std::array<uint8_t, 4> bytes;
  };
  for (const Case& c : {Case{0, {0, 0, 0, 0}}, Case{1, {0, 0, 0, 0x81}}, Case{2, {0, 0, 0, 0x82}},
                        Case{3, {0, 0, 0x40, 0x82}}, Case{10, {0, 0, 0x20, 0x84}}}) {
    EXPECT_EQ(MsbinFromInt(c.value), c.bytes) << c.value;
  }
  // The mantissa has 24 bits, so whole numbers of this size come back exactly.
  for (uint32_t v : {5u, 127u, 128u, 65535u, 1234567u})
    EXPECT_EQ(MsbinToDouble(MsbinFromInt(v)), static_cast<double>(v)) << v;
}

TEST(QwkFields, StoredTextBecomesPacketTextAndBack) {
  // Colour codes go, the origin line stays readable, NUL shows as a blank, lines end in pi.
  using namespace std::string_literals;
  // The s suffix keeps the text whole: as a plain C string it would end at the NUL.
  const std::string stored = "|3Hi\r\nthere\0x\r\n|1*Origin* |6[|4Tolvan|6]\r\n"s;
  const std::string packet = PacketText(stored);
  EXPECT_EQ(packet, "Hi\xE3there x\xE3*Origin* [Tolvan]\xE3");
  // Line ends and blanks at the end of the text are dropped, so the padding of the last block
  // doesn't reach the stored message.
  EXPECT_EQ(StoredText("Hi\xE3there\xE3\xE3   "), "Hi\r\nthere");
  // A bare LF gains a CR, and a CR LF pair isn't doubled.
  EXPECT_EQ(StoredText("a\r\nb\nc"), "a\r\nb\r\nc");
  EXPECT_EQ(WithoutColourCodes("a|9b|"), "a|9b|");  // only the seven colours are codes
}

TEST(QwkPacket, MessageHeaderFieldsSitAtTheirOffsets) {
  PacketMessage m = Message(3, 17, "Hello\r\n");
  m.from = "A Name Much Longer Than Twenty-Five";
  std::string blocks = MessageBlocks(m, 2);
  ASSERT_EQ(blocks.size(), 2 * kBlockSize);
  EXPECT_EQ(blocks[0], ' ');
  EXPECT_EQ(blocks.substr(1, 7), "17     ");
  // The stored date and time are longer than their fields: the year loses its century and the time
  // its seconds.
  EXPECT_EQ(blocks.substr(8, 8), "01-02-26");
  EXPECT_EQ(blocks.substr(16, 5), "10:11");
  EXPECT_EQ(blocks.substr(21, 25), Field("Everyone", 25));
  EXPECT_EQ(blocks.substr(46, 25), "A Name Much Longer Than T");
  EXPECT_EQ(blocks.substr(71, 25), Field("Lunch", 25));
  // The count includes the header: one header block and one text block make 2. A reader finds the
  // next message by it.
  EXPECT_EQ(blocks.substr(116, 6), "2     ");
  EXPECT_EQ(static_cast<uint8_t>(blocks[122]), 0xE1);
  // The conference takes two bytes, low byte first; the message's place in the packet, here 2,
  // starts at byte 125.
  EXPECT_EQ(blocks[123], 3);
  EXPECT_EQ(blocks[124], 0);
  EXPECT_EQ(blocks[125], 2);
  EXPECT_EQ(blocks.substr(128, 6), "Hello\xE3");
  EXPECT_EQ(blocks.back(), ' ');

  m.isPrivate = true;
  m.text = std::string(200, 'x');  // 201 bytes with the line end: two text blocks
  blocks = MessageBlocks(m, 1);
  // The first byte carries the privacy flag: a plus sign for private, a blank for public.
  EXPECT_EQ(blocks[0], '+');
  EXPECT_EQ(blocks.size(), 3 * kBlockSize);
  EXPECT_EQ(blocks.substr(116, 6), "3     ");
}

TEST(QwkPacket, ControlFileIndexesAndDoorId) {
  PacketHeader h{"Tolvan Demo BBS", "", "127.0.0.1:2323", "Sysop", "TOLVAN", "12-25-2026",
                 "17:00:00", "Jane Doe", "1.3", "HELLO", "", ""};
  std::vector<Conference> conferences = {{0, "Personal Mail"}, {1, "|1General"}, {2, "Sysop"}};
  std::vector<PacketMessage> messages = {Message(1, 1, "a"), Message(1, 2, "b"),
                                         Message(0, 1, "mail")};
  // The other two stay addressed to Everyone, so the mail is the one message to the packet's
  // owner, and its index is expected to equal PERSONAL.NDX.
  messages[2].to = "Jane Doe";
  auto files = BuildPacketFiles(h, conferences, messages);
  // Of the numbers after the caller's name, 3 counts the messages and 2 is the conference count
  // less one. The caller's name is put in capitals, and General loses its colour code.
  EXPECT_EQ(Find(files, "CONTROL.DAT"),
            "Tolvan Demo BBS\r\n\r\n127.0.0.1:2323\r\nSysop, Sysop\r\n00000,TOLVAN\r\n"
            "12-25-2026,17:00:00\r\nJANE DOE\r\n\r\n0\r\n3\r\n2\r\n0\r\nPersonal Mail\r\n"
            "1\r\nGeneral\r\n2\r\nSysop\r\nHELLO\r\n\r\n\r\n");
  std::string data = Find(files, "MESSAGES.DAT");
  // One opening block, then a header block and a text block for each of the three messages. The
  // headers therefore sit at blocks 2, 4 and 6.
  EXPECT_EQ(data.size(), 7 * kBlockSize);
  // Each index entry: the header's block (the first block counts as 1) and the conference.
  EXPECT_EQ(Find(files, "001.NDX"), std::string("\0\0\0\x82\x01\0\0\0\x83\x01", 10));
  // The length is given because the bytes start with NUL, which would otherwise end the string at
  // once.
  EXPECT_EQ(Find(files, "000.NDX"), std::string("\0\0\x40\x83\0", 5));  // block 6
  EXPECT_EQ(Find(files, "PERSONAL.NDX"), Find(files, "000.NDX"));
  EXPECT_NE(Find(files, "DOOR.ID").find("CONTROLNAME = TOLVAN\r\n"), std::string::npos);
}

TEST(QwkReplies, AGoodReplyFileReadsWhole) {
  // The file says TOLVAN and the reader is given "tolvan": the ID matches without regard to case.
  ReplyFile file = ReadReplyFile(
      RepFile(ReplyBlocks(2, "ALL", "Re: Lunch", "Yes\xE3please\xE3") +
              ReplyBlocks(0, "jane doe", "Private", std::string(300, 'p'), true)),
      "tolvan", kMaxText);
  EXPECT_TRUE(file.problems.empty());
  ASSERT_EQ(file.replies.size(), 2u);
  EXPECT_EQ(file.replies[0].conference, 2);
  EXPECT_FALSE(file.replies[0].isPrivate);
  EXPECT_EQ(file.replies[0].to, "ALL");
  EXPECT_EQ(file.replies[0].title, "Re: Lunch");
  EXPECT_EQ(file.replies[0].text, "Yes\r\nplease");
  EXPECT_EQ(file.replies[1].conference, 0);
  EXPECT_TRUE(file.replies[1].isPrivate);
  // A line longer than the reader's screen is wrapped as the board's editors wrap.
  const std::string row(79, 'p');
  // Rows take 79 characters: 300 less three rows of 79 leaves 63.
  EXPECT_EQ(file.replies[1].text, row + "\r\n" + row + "\r\n" + row + "\r\n" + std::string(63, 'p'));
  EXPECT_NE(file.replies[0].fingerprint, file.replies[1].fingerprint);
}

TEST(QwkReplies, BadReplyFilesKeepOnlyWholeReplies) {
  const std::string good = ReplyBlocks(1, "ALL", "Fine", "ok");
  std::string lying = ReplyBlocks(1, "ALL", "Liar", "text");
  // Claims 999 blocks where the file ends after two. The replacement is six characters, like the
  // field, so the later offsets don't move.
  lying.replace(116, 6, "999   ");
  std::string garbled = ReplyBlocks(1, "ALL", "Bad", "text");
  // Without a readable count the start of the next reply is unknown, so reading stops there: of
  // good, garbled, good just the first is kept.
  garbled.replace(116, 6, "x1    ");
  std::string deleted = ReplyBlocks(1, "ALL", "Gone", "text");
  // 0xE1 in this byte marks a live message and 0xE2 a deleted one. A deleted reply is passed over
  // without a problem being reported, and the one after it is read.
  deleted[122] = static_cast<char>(0xE2);
  // Too long to take, but its block count is right, so the reader can step over it to the next
  // reply.
  std::string huge = ReplyBlocks(1, "ALL", "Huge", std::string(kMaxText + 200, 'h'));
  struct Case {
    const char* name;
    std::string bytes;
    size_t replies;
    std::string problem;
  };
  // `good` is two blocks of 128 bytes. Cutting the second copy at 100 leaves a broken block;
  // cutting it at 128 leaves a whole header whose text is absent. The two are reported
  // differently.
  const Case cases[] = {
      {"empty", "", 0, "too short"},
      {"other board", Field("OTHER", 128) + good, 0, "not for this board"},
      {"cut inside a block", RepFile(good + good.substr(0, 100)), 1, "ends inside a block"},
      {"cut inside a reply", RepFile(good + good.substr(0, 128)), 1, "cut short"},
      {"block count lies", RepFile(good + lying), 1, "cut short"},
      {"block count garbled", RepFile(good + garbled + good), 1, "damaged"},
      {"deleted reply", RepFile(deleted + good), 1, ""},
      {"huge text", RepFile(huge + good), 1, "too long"},
  };
  for (const Case& c : cases) {
    ReplyFile file = ReadReplyFile(c.bytes, "TOLVAN", kMaxText);
    EXPECT_EQ(file.replies.size(), c.replies) << c.name;
    for (const Reply& r : file.replies) EXPECT_EQ(r.title, "Fine") << c.name;
    if (c.problem.empty()) {
      EXPECT_TRUE(file.problems.empty()) << c.name;
    } else {
      // One fault gives one problem, not a series of follow-on complaints.
      ASSERT_EQ(file.problems.size(), 1u) << c.name;
      EXPECT_NE(file.problems[0].what.find(c.problem), std::string::npos)
          << c.name << ": " << file.problems[0].what;
    }
  }
}

}  // namespace
}  // namespace tolvan::qwk

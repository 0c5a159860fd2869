// The packet writer and reader, the date forms, the message bodies both ways and ftn.cnf:
// pure functions over bytes.
#include <gtest/gtest.h>

#include "ftn/checksum.h"
#include "ftn/ftn_config.h"
#include "ftn/ftn_date.h"
#include "ftn/message_text.h"
#include "ftn/packet.h"

namespace ftn {
namespace {

// Builds the packet the FtnPacket tests start from. The sender has a point (5) and the receiver
// has none, so both forms of address go through the writer. The second message is a copy of the
// first with another sender and an empty text, so a zero-length body is covered too. Several tests
// patch bytes at fixed offsets of its written form.
Packet Sample() {
  Packet p;
  p.header.from = {21, 1, 100, 5};
  p.header.to = {21, 1, 1, 0};
  p.header.year = 2026;
  p.header.month = 12;
  p.header.day = 25;
  p.header.hour = 18;
  p.header.minute = 5;
  p.header.second = 9;
  p.header.password = "Secret";
  PackedMessage m;
  m.origNode = 100;
  m.origNet = 1;
  m.destNode = 1;
  m.destNet = 1;
  m.attribute = 0x0100;
  m.dateTime = "25 Dec 26  18:05:09";
  m.to = "All";
  m.from = "Ann Author";
  m.subject = "Hello net";
  m.text = "AREA:TOLVAN.NET\r\x01MSGID: 21:1/100.5 0000abcd\rHi\r";
  p.messages = {m, m};
  p.messages[1].from = "Bob";
  p.messages[1].text = "";
  return p;
}

// Compares field by field, header first, then messages in order. std::tie groups the small fields
// so that one check covers them. A failed ASSERT leaves only this helper, not the test that called
// it.
void ExpectSame(const Packet& a, const Packet& b) {
  EXPECT_EQ(a.header.from, b.header.from);
  EXPECT_EQ(a.header.to, b.header.to);
  EXPECT_EQ(std::tie(a.header.year, a.header.month, a.header.day, a.header.hour, a.header.minute,
                     a.header.second),
            std::tie(b.header.year, b.header.month, b.header.day, b.header.hour, b.header.minute,
                     b.header.second));
  EXPECT_EQ(a.header.password, b.header.password);
  // This has to stop the helper on a mismatch, since the loop below uses a's count to index b.
  ASSERT_EQ(a.messages.size(), b.messages.size());
  for (size_t i = 0; i < a.messages.size(); ++i) {
    const PackedMessage &x = a.messages[i], &y = b.messages[i];
    EXPECT_EQ(std::tie(x.origNode, x.origNet, x.destNode, x.destNet, x.attribute, x.cost),
              std::tie(y.origNode, y.origNet, y.destNode, y.destNet, y.attribute, y.cost));
    EXPECT_EQ(std::tie(x.dateTime, x.to, x.from, x.subject, x.text),
              std::tie(y.dateTime, y.to, y.from, y.subject, y.text));
  }
}

TEST(FtnPacket, RoundTripsHeaderPointAndMessages) {
  Packet p = Sample();
  std::string bytes = WritePacket(p);
  // The last two bytes are a zero word standing where the next message's type would be; it marks
  // the end of the packet.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0'));
  // A point writes net -1 in the old place; the 2+ fields carry the real one.
  EXPECT_EQ(static_cast<uint8_t>(bytes[20]), 0xFF);
  Packet back;
  ASSERT_EQ(ReadPacket(bytes, back), PacketError::None);
  ExpectSame(p, back);
}

// Oversized fields are shortened rather than refused, and the packet must still read back without
// error. The 19-character password keeps its first 8 characters, "muchtool".
TEST(FtnPacket, LongFieldsAreCutAndNulsDropped) {
  Packet p = Sample();
  p.header.password = "muchtoolongpassword";
  p.messages[0].from = std::string(50, 'f');
  p.messages[0].subject = std::string(100, 's');
  // The explicit length 3 keeps the embedded NUL, which would otherwise end the literal after "A".
  // The writer must leave that byte out, not stop at it: A, NUL, l, l comes back as "All".
  p.messages[0].to = std::string("A\0l", 3) + "l";
  Packet back;
  ASSERT_EQ(ReadPacket(WritePacket(p), back), PacketError::None);
  EXPECT_EQ(back.header.password, "muchtool");
  EXPECT_EQ(back.messages[0].from, std::string(kNameMax, 'f'));
  EXPECT_EQ(back.messages[0].subject, std::string(kSubjectMax, 's'));
  EXPECT_EQ(back.messages[0].to, "All");
}

// Tries each proper prefix of a good packet. Below 58 bytes the header itself is incomplete, which
// is TooShort; from 58 on the header is whole and the loss is in the messages or the end mark,
// which is CutShort. Even losing only the final byte must be reported.
TEST(FtnPacket, EveryCutIsNoticed) {
  const std::string bytes = WritePacket(Sample());
  for (size_t n = 0; n < bytes.size(); ++n) {
    Packet back;
    PacketError e = ReadPacket(std::string_view(bytes).substr(0, n), back);
    EXPECT_TRUE(e == (n < 58 ? PacketError::TooShort : PacketError::CutShort))
        << "cut at " << n << ": " << PacketErrorText(e);
  }
}

TEST(FtnPacket, DamageIsNoticed) {
  const std::string good = WritePacket(Sample());
  struct Case {
    const char* what;
    std::string bytes;
    PacketError expected;
  };
  std::string version = good;
  // Byte 18 is the low byte of the header's packet version, which must be 2.
  version[18] = 1;
  std::string type = good;
  // Offset 58 is the first byte after the header, so this changes the type word of the first
  // message.
  type[58] = 7;
  // A message header whose names run on without their NUL.
  std::string noNuls = good.substr(0, 58 + 14) + std::string(400, 'x') + std::string(2, '\0');
  std::vector<Case> cases = {{"version", version, PacketError::NotType2},
                             {"message type", type, PacketError::Damaged},
                             {"fields without NUL", noNuls, PacketError::Damaged}};
  for (const Case& c : cases) {
    Packet back;
    EXPECT_EQ(ReadPacket(c.bytes, back), c.expected) << c.what;
  }
}

// With the capability word cleared, the reader must not use the 2+ fields. The zone is still found
// as 21, but the sample's point 5 is lost and reads as 0.
TEST(FtnPacket, OldType2HeaderTakesTheZoneFromItsOldPlace) {
  std::string bytes = WritePacket(Sample());
  bytes[44] = bytes[45] = 0;  // no capability word: a plain type-2 packet
  PacketHeader h;
  ASSERT_EQ(ReadPacketHeader(bytes, h), PacketError::None);
  EXPECT_EQ(h.from.zone, 21);
  EXPECT_EQ(h.from.point, 0);
}

TEST(FtnDate, FormsReadAndWritten) {
  EXPECT_EQ(FormatFtnDate("12-25-2026", "18:05:09"), "25 Dec 26  18:05:09");
  EXPECT_EQ(FormatFtnDate("01-02-1999", "00:00:00"), "02 Jan 99  00:00:00");
  struct Case {
    const char* text;
    const char* date;  // empty: not a date
    const char* time;
  };
  // Two-digit years turn over at 80: 80 gives 1980 and 99 gives 1999, while 79 gives 2079 and 26
  // gives 2026. A three-digit year is added to 1900, so 126 is 2026 as well. The weekday is
  // optional, the month name may be in lower case, and missing seconds become 00.
  const Case cases[] = {
      {"25 Dec 26  18:05:09", "12-25-2026", "18:05:09"},
      {"02 Jan 99  00:00:00", "01-02-1999", "00:00:00"},
      {"Fri 25 Dec 26 18:05", "12-25-2026", "18:05:00"},  // the older form, no seconds
      {"Mon  1 Jan 80 02:34", "01-01-1980", "02:34:00"},
      {"1 feb 79  23:59:59", "02-01-2079", "23:59:59"},
      {"25 Dec 126  18:05:09", "12-25-2026", "18:05:09"},  // a year counted from 1900
      {"32 Dec 26  18:05:09", "", ""},
      {"25 Dex 26  18:05:09", "", ""},
      {"25 Dec 26  24:00:00", "", ""},
      {"25 Dec 26", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    auto parsed = ParseFtnDate(c.text);
    // An empty expected date marks text the parser must refuse; the continue keeps the checks
    // below from dereferencing an empty result.
    if (!*c.date) {
      EXPECT_FALSE(parsed) << c.text;
      continue;
    }
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->date, c.date) << c.text;
    EXPECT_EQ(parsed->time, c.time) << c.text;
  }
}

TEST(FtnText, EchoBodyCarriesKludgesTearOriginSeenByAndPath) {
  const std::string stored = "|2Hello|6 there\r\n|1*Origin* |6[|4Demo|6]\r\n\r\n";
  const Address ours{21, 1, 100, 0}, uplink{21, 1, 1, 0};
  EchoFrame frame = MakeEchoFrame("0100", "Tolvan |3Demo", ours, uplink);
  // Colour codes are removed from both the text and the origin name, and the trailing blank line
  // goes. SEEN-BY names both nodes, writing the shared net once ("1/1 100"), while PATH holds our
  // node alone. The "\x01" "CHRS" literal is split because C is a hex digit and would otherwise
  // become part of the escape.
  EXPECT_EQ(BuildEchoBody("TOLVAN.NET", "21:1/100 0000abcd", "21:1/1 12345678", stored, frame),
            "AREA:TOLVAN.NET\r\x01MSGID: 21:1/100 0000abcd\r\x01REPLY: 21:1/1 12345678\r"
            "\x01PID: tolvan-ftn 1.3\r\x01TZUTC: 0100\r\x01" "CHRS: CP437 2\r"
            "Hello there\r*Origin* [Demo]\r--- tolvan-ftn 1.3\r"
            " * Origin: Tolvan Demo (21:1/100)\rSEEN-BY: 1/1 100\r\x01PATH: 1/100\r");
  // An empty reply id leaves the REPLY line out altogether instead of writing an empty one.
  EXPECT_EQ(BuildEchoBody("A", "1", "", "", frame).find("REPLY"), std::string::npos);
  frame = MakeEchoFrame("0100", std::string(100, 'o'), ours, uplink);
  std::string body = BuildEchoBody("TOLVAN.NET", "21:1/100 0000abcd", "21:1/1 12345678", stored, frame);
  size_t at = body.find(" * Origin: ");
  EXPECT_EQ(body.find('\r', at) - at, 79u) << "the origin line fits 79 columns";

  // Reads the long-origin body back. Control lines and SEEN-BY are taken out of the text, while
  // the tear and origin lines stay in it. The character set is returned without its level, so
  // "CP437 2" gives "CP437".
  IncomingBody in = SplitBody(body);
  EXPECT_EQ(in.area, "TOLVAN.NET");
  EXPECT_EQ(in.msgid, "21:1/100 0000abcd");
  EXPECT_EQ(in.reply, "21:1/1 12345678");
  EXPECT_EQ(in.chrs, "CP437");
  EXPECT_TRUE(in.text.starts_with("Hello there\r*Origin* [Demo]\r--- tolvan-ftn 1.3\r * Origin: "));
  EXPECT_EQ(in.text.find("SEEN-BY"), std::string::npos);
  EXPECT_EQ(in.text.find('\x01'), std::string::npos);
}

// A caller's line that begins like a control, tear or origin line gets one space in front, so that
// no tosser acts on it. Only the start of a line counts: "ok --- SEEN-BY: inside" goes out
// unchanged.
TEST(FtnText, CallerLinesThatLookLikeTosserLinesGoOutAsText) {
  const std::string stored =
      "--- fake tear\r\n * Origin: Fake (1:1/1)\r\nSEEN-BY: 1/1\r\nPATH: 1/1\r\nAREA:OTHER\r\n"
      "---\r\nok --- SEEN-BY: inside\r\n";
  const EchoFrame frame = MakeEchoFrame("0100", "Demo", {21, 1, 100, 0}, {21, 1, 1, 0});
  const std::string body = BuildEchoBody("TOLVAN.NET", "21:1/100 1", "", stored, frame);
  EXPECT_NE(body.find("\r --- fake tear\r  * Origin: Fake (1:1/1)\r SEEN-BY: 1/1\r PATH: 1/1\r"
                      " AREA:OTHER\r ---\rok --- SEEN-BY: inside\r--- tolvan-ftn"),
            std::string::npos)
      << body;
  // Read back, the caller's lines are text and the board's own tail is still found.
  IncomingBody in = SplitBody(body);
  EXPECT_NE(in.text.find(" SEEN-BY: 1/1\r"), std::string::npos);
  EXPECT_EQ(in.text.find("\rSEEN-BY"), std::string::npos);
}

TEST(FtnText, NetmailBodyAndLineFeeds) {
  // INTL is written without a colon, unlike MSGID. With no AREA line the area stays empty, and the
  // line feeds after the carriage returns are dropped.
  IncomingBody in = SplitBody("\x01INTL 21:1/100 21:1/1\r\n\x01MSGID: 21:1/1 1\r\nHi\r\nThere\r");
  EXPECT_EQ(in.area, "");
  EXPECT_EQ(in.intl, "21:1/100 21:1/1");
  EXPECT_EQ(in.text, "Hi\rThere\r");
  EXPECT_EQ(SplitBody("Hi AREA:X\r").area, "") << "AREA: counts on the first line only";
}

// A point number is a 16-bit whole number; whatever else a peer writes there is no point and
// never stops the toss.
TEST(FtnText, PointKludgesTakeOnlyAPointNumber) {
  // 65535 is the largest value accepted. Anything out of range, signed, in exponent form or with
  // trailing characters counts as point 0, the same as an empty value.
  const struct {
    const char* written;
    int point;
  } cases[] = {{"5", 5}, {"65535", 65535}, {"1e999", 0}, {"-3", 0}, {"70000", 0}, {"5x", 0},
               {"", 0}};
  for (const auto& c : cases) {
    const std::string kludge = std::string(" ") + c.written + "\r";
    // The literal is split after \x01 because F is a hex digit and would be read as part of the
    // escape.
    EXPECT_EQ(SplitBody("\x01" "FMPT" + kludge + "Hi\r").fmpt, c.point) << c.written;
    EXPECT_EQ(SplitBody("\x01" "TOPT" + kludge + "Hi\r").topt, c.point) << c.written;
  }
}

TEST(FtnText, NetworkTextAsTheBoardStoresIt) {
  struct Case {
    const char* what;
    std::string text;
    const char* chrs;
    std::string stored;
  };
  // Stored lines are parted by CR LF, with none after the last. A pipe before a digit is a colour
  // and stays, but before a letter it becomes the CP437 bar \xb3, so "|U" is not taken for a code.
  // For a dropped escape byte, the "[2J" after it remains as text. The record mark \xa7 is
  // replaced by \xf8, also when it arrives as UTF-8. Characters with no CP437 form, such as the
  // euro sign, become "?".
  const Case cases[] = {
      {"lines", "one\rtwo\r\r", "CP437", "one\r\ntwo"},
      {"colours kept, data codes as typed", "|2red |Uname", "", "|2red \xb3Uname"},
      {"a long line wrapped", std::string(100, 'w'), "", std::string(79, 'w') + "\r\n" + std::string(21, 'w')},
      {"controls dropped", "a\x1b[2Jb\x0c\x01\x02\x7f" "c", "", "a[2Jbc"},
      {"the record mark", "x\xa7y", "CP437", "x\xf8y"},
      {"UTF-8", "caf\xc3\xa9 \xe2\x82\xac \xe2\x94\x80", "UTF-8", "caf\x82 ? \xc4"},
      {"UTF-8 record mark", "\xc2\xba", "UTF-8", "\xf8"},
      {"Latin-1", "caf\xe9", "LATIN-1", "caf\x82"},
      {"CP437 kept", "\xc9\xcd\xbb", "CP437", "\xc9\xcd\xbb"},
  };
  for (const Case& c : cases) EXPECT_EQ(BoardText(c.text, c.chrs), c.stored) << c.what;
  // The limit of 10 counts bytes after conversion, colour codes included: J, \x94, r, g, space, |,
  // 3, M, \x81, l. Leading spaces and controls are removed first and use up none of it.
  EXPECT_EQ(BoardField("  J\xc3\xb6rg |3M\x1b\xc3\xbcller\r", "UTF-8", 10), "J\x94rg |3M\x81l");
}

TEST(FtnText, StoredTextAsPlainNetworkLines) {
  // A colour code is dropped with its digit, but a pipe at the end of a line goes alone, so the
  // line break after it survives. The NUL becomes a space, and the trailing blank lines shrink to
  // one final CR. The length 13 is needed to carry the NUL.
  EXPECT_EQ(PlainNetworkText(std::string("|1a|\r\nb\0c\r\n\r\n", 13)), "a\rb c\r");
  EXPECT_EQ(PlainNetworkText(std::string("x\ny\x1b", 4)), "x\ry\r");
  EXPECT_EQ(PlainNetworkText("\r\n"), "");
}

// The text is searched many bytes at a time: each kind of special byte, at every place of a
// text longer than two steps, among ordinary bytes next to the special values.
TEST(FtnText, ASpecialByteIsFoundWhereverItStands) {
  // These bytes sit close to the ones searched for: space is just above \x1f, { and } enclose the
  // pipe, and ~ and \x80 enclose \x7f. A search that compares too loosely would change them. The
  // literal is split so that "A0" is not read into the hex escape.
  const std::string ordinary = " ~}{\x80\xff\xb3" "A0";
  std::string filler;
  for (size_t i = 0; filler.size() < 40; ++i) filler += ordinary[i % ordinary.size()];
  for (size_t at = 0; at < filler.size(); ++at) {
    auto with = [&](char c) {
      std::string text = filler;
      text[at] = c;
      return text;
    };
    auto without = [&](size_t count) {
      std::string text = filler;
      // erase stops at the end of the string, so a pipe in the last place removes just itself, as
      // the conversion must.
      return text.erase(at, count) + "\r";
    };
    for (char control : {'\x01', '\x1f', '\x7f'})
      EXPECT_EQ(PlainNetworkText(with(control)), without(1)) << at << " " << int(control);
    EXPECT_EQ(PlainNetworkText(with('|')), without(2)) << at;
    EXPECT_EQ(PlainNetworkText(with('\0')), with(' ') + "\r") << at;
    const std::string broken = with('\r');
    // A line feed becomes CR. In the last place it already ends the text, so no second CR is
    // added.
    EXPECT_EQ(PlainNetworkText(with('\n')), at + 1 == filler.size() ? broken : broken + "\r") << at;
  }
}

TEST(FtnText, HashesTakenTogetherAreTheSameAsOneByOne) {
  std::vector<std::string> texts;
  // The step varies, giving lengths 0, 1, 3, 7 and then every fourth up to 43, so texts of unequal
  // length share one batch. Each ends in the \xa7 byte as well.
  for (size_t length = 0; length < 45; length += 1 + length % 4)
    texts.push_back(std::string(length, static_cast<char>('a' + length % 26)) + "\xa7");
  // The views point into texts, which must not grow or change while they are in use. The result
  // vector is sized beforehand, one slot for each view.
  std::vector<std::string_view> views(texts.begin(), texts.end());
  std::vector<uint32_t> hashes(views.size());
  RecordHashes(views, hashes);
  for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(hashes[i], RecordHash(views[i])) << i;
}

TEST(FtnConfig, ReadsKeysAndAreasAndNamesTheFaultyLine) {
  // Mixes the accepted spellings: "=" with or without spaces, a comment after a value, a CR LF
  // line end, and area lines with no "=". The password and areas belong to the uplink named above
  // them. The tag is written in lower case but found in upper case.
  auto good = ParseFtnConfig(
      "# comment\naddress = 21:1/100.2\nuplink=21:1/1 # hub\npassword = pw\r\n"
      "inbound = /in\noutbound = /out\narea tolvan.net 2\narea OTHER 3\n");
  ASSERT_TRUE(good.config) << good.error;
  EXPECT_EQ(good.config->Main(), (Address{21, 1, 100, 2}));
  ASSERT_EQ(good.config->uplinks.size(), 1u);
  EXPECT_EQ(good.config->uplinks[0].address, (Address{21, 1, 1, 0}));
  EXPECT_EQ(good.config->uplinks[0].password, "pw");
  ASSERT_NE(good.config->AreaByTag("TOLVAN.NET"), nullptr);
  EXPECT_EQ(good.config->AreaByTag("TOLVAN.NET")->baseNumber, 2);
  EXPECT_EQ(good.config->AreaByTag("OTHER")->baseNumber, 3);

  // Several uplinks, each with its lines, and an address of ours in each zone.
  auto blocks = ParseFtnConfig(
      "address = 21:1/100\naddress = 22:9/100\ninbound = i\noutbound = o\n"
      "uplink 21:1/1\n  password = one\n  areafixPassword = fix\n  area A 2\n"
      "uplink 22:9/1\n  password = two\n  area B 3\n  area C 4\n");
  ASSERT_TRUE(blocks.config) << blocks.error;
  const FtnConfig& c = *blocks.config;
  ASSERT_EQ(c.uplinks.size(), 2u);
  EXPECT_EQ(c.uplinks[0].areafixPassword, "fix");
  EXPECT_EQ(c.uplinks[1].password, "two");
  const Uplink* carrier = nullptr;
  // The optional second argument receives the uplink whose block holds the area. It points into
  // the config, so it can be compared by address and lasts only as long as blocks does.
  ASSERT_NE(c.AreaByTag("C", &carrier), nullptr);
  EXPECT_EQ(carrier, &c.uplinks[1]);
  EXPECT_EQ(c.AkaFor(22), (Address{22, 9, 100, 0}));
  // No address of ours is in zone 5, so the first one set is used. RouteFor falls back to the
  // first uplink in the same way.
  EXPECT_EQ(c.AkaFor(5), (Address{21, 1, 100, 0}));
  EXPECT_EQ(&c.RouteFor(22), &c.uplinks[1]);
  EXPECT_EQ(&c.RouteFor(2), &c.uplinks[0]);
  EXPECT_TRUE(c.IsOurs({0, 1, 100, 0})) << "zone 0 is any of ours";
  // The node matches but the point does not: a point under our node is not our own address.
  EXPECT_FALSE(c.IsOurs({21, 1, 100, 3}));
  // Zone 0 matches any zone here too, so net 9 node 1 finds the uplink in zone 22.
  EXPECT_EQ(c.UplinkAt({0, 9, 1, 0}), &c.uplinks[1]);

  const std::string rest = "uplink = 21:1/1\ninbound = i\noutbound = o\n";
  struct Case {
    std::string text;
    const char* error;
  };
  // Faults tied to one line begin with its number; something missing or out of place in the file
  // as a whole has none. Tags are compared without regard to case and across uplinks, so A under a
  // second uplink is still a duplicate. The nine-character password is reported at its own line,
  // ahead of the missing uplink.
  const Case cases[] = {
      {"address = 21:1\n" + rest, "line 1: address is not an address"},
      {"address = 21:1/100\n" + rest + "area X\n", "line 5: an area line"},
      {"address = 21:1/100\n" + rest + "area X 1\narea x 2\n", "line 6: area x is named twice"},
      {"address = 21:1/100\n" + rest + "colour = red\n", "line 5: unknown key colour"},
      {"address = 21:1/100\npassword = 123456789\n", "line 2: the password is at most 8"},
      {rest, "no address is set"},
      {"address = 21:1/100\naddress = 21:2/3\n" + rest, "line 2: a second address in zone 21"},
      {"address = 21:1/100\ninbound = i\noutbound = o\narea A 1\n",
       "password and area lines before the first uplink"},
      {"address = 21:1/100\n" + rest + "uplink 21:1/2\narea A 1\nuplink 21:1/3\narea A 2\n",
       "line 8: area A is named twice"},
      {"#address = 21:1/100\n", "no address is set"},
  };
  for (const Case& c : cases) {
    auto r = ParseFtnConfig(c.text);
    EXPECT_FALSE(r.config) << c.text;
    // Only the start of the message is compared, so its later wording may change without breaking
    // the test.
    EXPECT_TRUE(r.error.starts_with(c.error)) << r.error;
  }
}

}  // namespace
}  // namespace ftn

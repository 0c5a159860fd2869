#include "lines/telnet_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvan::test {
namespace {

using namespace std::string_literals;

const std::string kIac = "\xff";
const std::string kWill = "\xff\xfb", kWont = "\xff\xfc", kDo = "\xff\xfd", kDont = "\xff\xfe";
const std::string kSb = "\xff\xfa", kSe = "\xff\xf0";

std::string Decode(TelnetCodec& codec, const std::string& bytes) {
  codec.Receive(bytes);
  return codec.TakeInput();
}

struct InputCase {
  const char* name;
  Framing framing;
  std::string in;
  std::string expected;
};

TEST(TelnetCodec, NodeInputTurnsEnterIntoOneCrAndDropsProtocolBytes) {
  const InputCase cases[] = {
      {"CR LF", Framing::Telnet, "hi\r\n", "hi\r"},
      {"CR NUL", Framing::Telnet, "hi\r\0"s, "hi\r"},
      {"lone CR", Framing::Telnet, "a\rb", "a\rb"},
      {"two Enters", Framing::Telnet, "\r\n\r\0"s, "\r\r"},
      {"lone LF on telnet", Framing::Telnet, "a\nb", "a\nb"},
      {"lone LF on raw", Framing::Raw, "a\nb", "a\rb"},
      {"CR LF on raw", Framing::Raw, "a\r\nb", "a\rb"},
      {"IAC IAC", Framing::Telnet, "a" + kIac + kIac + "b", "a\377b"},
      {"IAC on raw is data", Framing::Raw, "a" + kIac + kIac + "b", "a\377\377b"},
      {"negotiation", Framing::Telnet, "a" + kWill + "\x18" + kDo + "\x01" + "b", "ab"},
      {"subnegotiation", Framing::Telnet, "a" + kSb + "\x1f\0\x50\0\x19"s + kSe + "b", "ab"},
      {"IAC IAC inside subnegotiation", Framing::Telnet, kSb + "\x18" + kIac + kIac + kSe + "z",
       "z"},
      {"NOP and AYT", Framing::Telnet, "a\377\361b\377\366c", "abc"},
      {"8-bit data", Framing::Telnet, "\x80\xb3\xfe", "\x80\xb3\xfe"},
  };
  for (const InputCase& c : cases) {
    TelnetCodec codec(c.framing, TelnetSide::Node);
    EXPECT_EQ(Decode(codec, c.in), c.expected) << c.name;
  }
}

TEST(TelnetCodec, SplitReadsDecodeLikeOneRead) {
  const std::string stream = "A" + kDo + "\x00"s + "B" + kSb + "\x1f\x00\x50\x00\x19"s + kSe +
                             "C\r\n" + kIac + kIac + "D\r\0"s + kWill + "\x03" + "E";
  const std::string expected = "ABC\r\377D\rE";
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    TelnetCodec codec(Framing::Telnet, TelnetSide::Node);
    codec.Receive(stream.substr(0, cut));
    codec.Receive(stream.substr(cut));
    EXPECT_EQ(codec.TakeInput(), expected) << "cut at " << cut;
  }
  TelnetCodec bytewise(Framing::Telnet, TelnetSide::Node);
  for (char c : stream) bytewise.Receive(std::string(1, c));
  EXPECT_EQ(bytewise.TakeInput(), expected);
}

TEST(TelnetCodec, NegotiationIsOfferedOnceAndRefusalsDoNotLoop) {
  TelnetCodec node(Framing::Telnet, TelnetSide::Node);
  node.Negotiate();
  EXPECT_EQ(node.Output(),
            kWill + "\x01" + kWill + "\x03" + kWill + "\x00"s + kDo + "\x00"s + kDo + "\x18");
  node.Output().clear();

  struct Reply {
    std::string in, out;
  };
  const Reply replies[] = {
      {kDo + "\x01" + kDo + "\x03" + kDo + "\x00"s + kWill + "\x00"s, ""},  // agreed: silence
      {kDo + "\x1f", kWont + "\x1f"},                                       // NAWS from us: refused
      {kWill + "\x18", kSb + "\x18\x01" + kSe},  // terminal type agreed: asked for
      {kDont + "\x1f", ""},              // the caller's acknowledgement: no answer
      {kDo + "\x01", ""},                // asked again for what is on: no answer
  };
  for (const Reply& r : replies) {
    node.Receive(r.in);
    EXPECT_EQ(node.Output(), r.out);
    node.Output().clear();
  }
  EXPECT_FALSE(node.HasInput());
}

TEST(TelnetCodec, TheCallersTerminalTypeIsKeptPrintableAndShort) {
  TelnetCodec node(Framing::Telnet, TelnetSide::Node);
  node.Negotiate();
  node.Receive(kWill + "\x18" + kSb + "\x18\x00"s + "SyncTERM" + kSe + "ok");
  EXPECT_EQ(node.TerminalType(), "SyncTERM");
  EXPECT_EQ(node.TakeInput(), "ok");
  node.Receive(kSb + "\x18\x00"s + "x\x1b[2J" + std::string(100, 'a') + kSe);
  EXPECT_EQ(node.TerminalType(), "x[2J" + std::string(36, 'a'));
  node.Reset();
  EXPECT_EQ(node.TerminalType(), "");
}

TEST(TelnetCodec, CallerAgreesToTheNodesOffer) {
  TelnetCodec caller(Framing::Telnet, TelnetSide::Caller);
  caller.Receive(kWill + "\x01" + kWill + "\x03" + kWill + "\x00"s + kDo + "\x00"s + "hi\r\n");
  EXPECT_EQ(caller.Output(), kDo + "\x01" + kDo + "\x03" + kDo + "\x00"s + kWill + "\x00"s);
  EXPECT_EQ(caller.TakeInput(), "hi\r\n");  // the caller's side keeps line ends as sent
}

TEST(TelnetCodec, IacIsDoubledOnTelnetOnly) {
  TelnetCodec telnet(Framing::Telnet, TelnetSide::Node);
  telnet.Send("a\377b");
  EXPECT_EQ(telnet.Output(), "a\377\377b");
  TelnetCodec raw(Framing::Raw, TelnetSide::Node);
  raw.Send("a\377b");
  EXPECT_EQ(raw.Output(), "a\377b");
}

TEST(TelnetCodec, TransparentInputKeepsEnterButNotTelnetFraming) {
  TelnetCodec codec(Framing::Telnet, TelnetSide::Node);
  codec.SetTransparent(true);
  EXPECT_EQ(Decode(codec, "\r\n\r\0"s + kIac + kIac + kDo + "\x01"), "\r\n\r\0\xff"s);
  codec.SetTransparent(false);
  EXPECT_EQ(Decode(codec, "\r\n"), "\r");
}

TEST(TelnetCodec, MalformedAndOversizedSequencesLeaveTheParserWorking) {
  const std::string bad[] = {
      kSb + kSe,                                // subnegotiation without an option
      kSb + "\x18" + kIac + "x",                // IAC followed by junk inside a subnegotiation
      kSb + "\x18\x01",                         // never finished ...
      kIac + "\x07",                            // an unknown command
      kSb + "\x18" + std::string(100000, 'x'),  // far beyond any subnegotiation buffer
  };
  for (const std::string& junk : bad) {
    TelnetCodec codec(Framing::Telnet, TelnetSide::Node);
    codec.Receive(junk);
    codec.Receive(kSe);  // ... until here
    codec.ClearInput();
    EXPECT_EQ(Decode(codec, "ok" + kIac + kIac), "ok\xff");
  }
}

TEST(TelnetCodec, OversizedSubnegotiationNeverReachesTheInput) {
  TelnetCodec codec(Framing::Telnet, TelnetSide::Node);
  std::string flood = kSb + "\x18" + std::string(100000, 'x') + kSe + "ok";
  for (size_t at = 0; at < flood.size(); at += 4096) codec.Receive(flood.substr(at, 4096));
  std::string input = codec.TakeInput();
  ASSERT_EQ(input.size(), 2u);
  EXPECT_EQ(input, "ok");
}

TEST(TelnetCodec, RoomRunsOutAtTheCap) {
  TelnetCodec codec(Framing::Raw, TelnetSide::Node);
  codec.Receive(std::string(TelnetCodec::kBufferCap - 1, 'x'));
  EXPECT_TRUE(codec.HasRoom());
  codec.Receive("x");
  EXPECT_FALSE(codec.HasRoom());
  codec.TakeByte();
  EXPECT_TRUE(codec.HasRoom());
}

}  // namespace
}  // namespace tolvan::test

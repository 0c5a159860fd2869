#include "text/utf8_text.h"

#include <gtest/gtest.h>

#include "harness/fake_line.h"
#include "harness/test_node.h"
#include "lines/charset_line.h"
#include "lines/programs.h"

namespace tolvan::test {
namespace {

using namespace std::string_literals;

TEST(Utf8Text, Cp437BecomesTheCharactersAPcShows) {
  struct Case {
    std::string cp437, utf8;
  };
  const Case cases[] = {
      {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},  // double box corners and rule
      {"\xDA\xC4\xB3\xD9", "\u250C\u2500\u2502\u2518"},
      {"\xB0\xB1\xB2\xDB\xDC\xDF", "\u2591\u2592\u2593\u2588\u2584\u2580"},  // blocks
      {"\x82\x87\x94\xA5\xE1", "\u00E9\u00E7\u00F6\u00D1\u00DF"},            // accented letters
      {"\xF0\xFE\xFF", "\u2261\u25A0\u00A0"},
      {"\x1b[1;33mHi\r\n\b\x07\x0C\x7F", "\x1b[1;33mHi\r\n\b\x07\x0C\x7F"},  // controls stay
      {"\0"s, "\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437AsUtf8(c.cp437), c.utf8) << c.utf8;
}

TEST(Utf8Text, EveryCp437ByteComesBackFromItsUtf8) {
  std::string all;
  for (int ch = 0; ch < 256; ++ch) all += static_cast<char>(ch);
  EXPECT_EQ(Utf8ToCp437(Cp437AsUtf8(all)), all);
}

TEST(Utf8Text, TypedUtf8IsDecodedUnmappableIsAQuestionMarkInvalidIsDropped) {
  struct Case {
    std::string utf8, cp437;
  };
  const Case cases[] = {
      {"Jos\xC3\xA9", "Jos\x82"},
      {"\u20AC\u4E2D", "??"},       // euro sign, a CJK character: no CP437 byte
      {"\xF0\x9F\x98\x80!", "?!"},  // an emoji (four bytes)
      {"a\x80"
       "b\xBF",
       "ab"},                        // stray continuation bytes
      {"\xC0\xAF\xE0\x80\xAF", ""},  // overlong forms
      {"\xED\xA0\x80", ""},          // a surrogate
      {"\xC3"
       "x\xE2\x94"
       "y",
       "xy"},  // sequences cut short by an ASCII byte
      {"\xFF\xFE"
       "z",
       "z"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

struct CharsetLineTest : ::testing::Test {
  FakeLine port;
  CharsetLine line{port};

  std::string ReadAll() {
    std::string got;
    while (line.ByteWaiting()) got += static_cast<char>(line.ReadByte());
    return got;
  }
};

TEST_F(CharsetLineTest, TranslatesOnlyForAUtf8Caller) {
  line.Write("\xC9\xCD");
  EXPECT_EQ(port.TakeSent(), "\xC9\xCD");
  port.Feed("\xC3\xA9");
  EXPECT_EQ(ReadAll(), "\xC3\xA9");

  line.SetUtf8(true);
  line.Write("\xC9\xCD");
  EXPECT_EQ(port.TakeSent(), "\u2554\u2550");
  port.Feed("\xC3");  // a character cut between two reads
  EXPECT_FALSE(line.ByteWaiting());
  port.Feed("\xA9\r");
  EXPECT_EQ(ReadAll(), "\x82\r");
}

TEST_F(CharsetLineTest, TransfersPassUnchangedAndDoorsAreTranslated) {
  line.SetUtf8(true);
  line.SetTransparent(true);
  EXPECT_TRUE(port.transparent);
  line.Write("\xC9\x18\xFF");
  EXPECT_EQ(port.TakeSent(), "\xC9\x18\xFF");
  port.Feed("\xC3\xA9\xFF");
  EXPECT_EQ(ReadAll(), "\xC3\xA9\xFF");

  line.SetTextRelay(true);  // a door's output
  line.Write("\xC9");
  EXPECT_EQ(port.TakeSent(), "\u2554");
  line.SetTextRelay(false);
  line.SetTransparent(false);
  line.Write("\xCD");
  EXPECT_EQ(port.TakeSent(), "\u2550");
}

}  // namespace
}  // namespace tolvan::test

namespace tolvan::test {
namespace {

// A program behind the relayed line to a UTF-8 caller: a door's CP437 text is translated, a
// transfer's bytes are not.
TEST(CharsetRelay, DoorTextIsTranslatedTransfersAreNot) {
  TempDir home;
  ProgramContext ctx;
  ctx.homeDir = home.path();
  for (bool door : {true, false}) {
    FakeLine port;
    CharsetLine line(port);
    line.SetUtf8(true);
    ctx.talksText = door;
    EXPECT_EQ(RunProgram(ctx, {"/usr/bin/printf", "\\311\\315\\030"}, &line), 0);
    EXPECT_EQ(port.TakeSent(), door ? "\u2554\u2550\x18" : "\xC9\xCD\x18") << door;
    line.Write("\xBB");  // the node's own text afterwards
    EXPECT_EQ(port.TakeSent(), "\u2557");
  }
}

}  // namespace
}  // namespace tolvan::test

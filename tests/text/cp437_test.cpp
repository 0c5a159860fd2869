#include "text/cp437.h"

#include <gtest/gtest.h>

namespace tolvan::test {
namespace {

TEST(Cp437, SpotChecksAcrossTheTable) {
  const std::pair<int, char32_t> cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x0C, U'\u2640'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x82, U'\u00E9'},
      {0x9B, U'\u00A2'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB3, U'\u2502'},
      {0xBA, U'\u2551'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDA, U'\u250C'},
      {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'},
      {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& [ch, u] : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(ch)), u) << std::hex << ch;
  }
}

TEST(Cp437, PrintableBytesRoundTripAndControlsNeverComeBack) {
  for (int ch = 0x20; ch <= 0xFF; ++ch) {
    if (ch == 0x7F) continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(ch))), ch) << std::hex << ch;
  }
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), -1);  // the glyph of Ctrl-A
  EXPECT_EQ(UnicodeToCp437(U'\u2302'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u00D7'), -1);  // Latin-1, but not in code page 437
  EXPECT_EQ(UnicodeToCp437(U'\u4E2D'), -1);
}

// One, two and three UTF-8 bytes; line ends stay line ends rather than their PC glyphs.
TEST(Cp437, TextBecomesUtf8ForTheTerminal) {
  EXPECT_EQ(Cp437ToUtf8("A \x81\xC9\xCD\r\n\x01"), "A \u00FC\u2554\u2550\r\n\u263A");
  EXPECT_EQ(Cp437ToUtf8(""), "");
}

}  // namespace
}  // namespace tolvan::test

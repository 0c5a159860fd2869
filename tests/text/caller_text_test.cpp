#include "text/caller_text.h"

#include <gtest/gtest.h>

namespace tolvan::test {
namespace {

TEST(CallerTextTest, KeepsTextAndColoursAndShowsOtherCodesAsTyped) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"Plain words, 100% fine!", "Plain words, 100% fine!"},
      {"|1Cyan |7Blue", "|1Cyan |7Blue"},
      {"\x1b[2J\x1b[1;1HWiped", "[2J[1;1HWiped"},  // the sequences lose their ESC
      {"\x1b]0;owned\x07title", "]0;ownedtitle"},  // so does a title sequence, and its BEL
      {"Form\x0c"
       "feed, bell\x07, TVX\x02"
       "0101 codes\x01",
       "Formfeed, bell, TVX0101 codes"},
      {"|Uname|P|A|S|B|T|D|L",
       "\xb3Uname\xb3P\xb3"
       "A\xb3S\xb3"
       "B\xb3T\xb3"
       "D\xb3L"},
      {"|0|8|9|x|| trailing|",
       "\xb3"
       "0\xb3"
       "8\xb3"
       "9\xb3x\xb3\xb3 trailing\xb3"},
      {"|\x1b"
       "1after",
       "|1after"},  // control bytes go first
      {"Box \xda\xc4\xbf and \x7f DEL", "Box \xda\xc4\xbf and  DEL"},
      {"Line\r\nend", "Lineend"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanCallerText(c.typed), c.kept) << c.typed;
  // A field cut to its width never ends in half a colour code.
  EXPECT_EQ(CutCleanText("Ann |2Lee", 5), "Ann ");
  EXPECT_EQ(CutCleanText("Ann |2Lee", 6), "Ann |2");
}

TEST(CallerTextTest, LinesKeepTheirEndsAndFitTheScreen) {
  const std::string words = "|1" + std::string(70, 'a') + " bbbbbbbbbbbb cc";
  const std::string solid(200, 'x');
  const struct {
    std::string typed;
    std::string kept;
  } cases[] = {
      {"one\rtwo\nthree\r\nfour", "one\r\ntwo\r\nthree\r\nfour"},
      {std::string("gap\0gap\x1b[5m|P", 13), "gap gap[5m\xb3P"},
      {"\r\n\r\nend\r\n", "\r\n\r\nend\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CleanCallerLines(c.typed), c.kept) << c.typed;
    EXPECT_EQ(CleanForeignLines(c.typed), c.kept) << c.typed;
  }
  EXPECT_EQ(CleanCallerLines(solid), solid);  // the board's editors wrap typed lines themselves
  const struct {
    std::string written;
    std::string kept;
  } foreign[] = {
      // Wrapped after the last blank that fits; the colour code takes no column.
      {words, "|1" + std::string(70, 'a') + " \r\nbbbbbbbbbbbb cc"},
      {solid, std::string(79, 'x') + "\r\n" + std::string(79, 'x') + "\r\n" + std::string(42, 'x')},
      {std::string(79, 'y'), std::string(79, 'y')},
  };
  for (const auto& c : foreign) EXPECT_EQ(CleanForeignLines(c.written), c.kept) << c.written;
}

}  // namespace
}  // namespace tolvan::test

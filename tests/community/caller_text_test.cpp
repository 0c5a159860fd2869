#include "community/caller_text.h"

#include <gtest/gtest.h>

namespace tolvan::test {
namespace {

TEST(CallerTextTest, KeepsTextAndColoursOnly) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"Plain words, 100% fine!", "Plain words, 100% fine!"},
      {"|1Cyan |7Blue", "|1Cyan |7Blue"},
      {"\x1b[2J\x1b[1;1HWiped", "[2J[1;1HWiped"},  // the sequences lose their ESC
      {"Form\x0c"
       "feed, bell\x07, TVX\x02"
       "0101 codes\x01",
       "Formfeed, bell, TVX0101 codes"},
      {"|Uname|P|A|S|B|T|D|L", "name"},       // substitutions show nobody's details
      {"|0|8|9|x|| trailing|", " trailing"},  // letters that are no code
      {"|\x1b"
       "1after",
       "|1after"},  // control bytes go first
      {"Box \xda\xc4\xbf and \x7f DEL", "Box \xda\xc4\xbf and  DEL"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanCallerText(c.typed), c.kept) << c.typed;
}

}  // namespace
}  // namespace tolvan::test

/*
 * Quotes raw message text into a reply and compares the result byte for byte with a box built from
 * the same pieces: top border, framed lines, bottom border. The inside of the box is 77 columns
 * wide and colour codes don't count towards it. Quoted text is added behind what is already
 * composed, and a box from an earlier reply is left out.
 */
#include <gtest/gtest.h>

#include "editors/compose.h"
#include "harness/test_node.h"

namespace tolvan::test {
namespace {

// 28 dashes, the 21 visible characters of the bracketed title and 28 dashes make 77, matching the
// bottom border.
const std::string kTop = "|7\xda" + std::string(28, '\xc4') + "[|1Quoted Message Text|7]" +
                         std::string(28, '\xc4') + "\xbf\r\n";
const std::string kBottom = "|7\xc0" + std::string(77, '\xc4') + "\xd9|6\r\n\r\n";

// The caller works out the blanks as 77 minus the visible characters, so "|2Hi" needs 75.
std::string Line(const std::string& text, int blanks) {
  return "\xb3|6" + text + std::string(blanks, ' ') + "|7\xb3\r\n";
}

std::string Quote(const std::string& raw, bool hasQuoteBox = false) {
  TestNode t;
  QuoteIntoReply(t.node, raw, hasQuoteBox);
  // The call clears the flag through its parameter, including when it came in as true.
  EXPECT_FALSE(hasQuoteBox);
  return t.node.call.messages.composeText;
}

TEST(QuoteIntoReply, BoxesEachLineTo77Columns) {
  struct Case {
    const char* name;
    std::string raw;
    std::string quote;
  };
  // In the earlier box case the line end of its bottom border and the empty line after it remain,
  // hence two empty lines before "new text".
  const Case cases[] = {
      {"two lines", "ab\r\nc\r\n", kTop + Line("ab", 75) + Line("c", 76) + kBottom},
      {"codes take no columns", "|2Hi\r\n", kTop + Line("|2Hi", 75) + kBottom},
      {"a long line gets no blanks", std::string(80, 'x') + "\r\n",
       kTop + Line(std::string(80, 'x'), 0) + kBottom},
      {"an earlier box is dropped with its heading",
       "|3Re: heading\r\n|6|7\xda---\r\n\xb3|6old|7\xb3\r\n|7\xc0---\xd9|6\r\n\r\nnew text\r\n",
       kTop + Line("", 77) + Line("", 77) + Line("new text", 69) + kBottom},
      {"a corner without its end quotes nothing", "\xda only\r\n", kTop + kBottom},
      {"a text without a final line end", "ab", kTop + Line("ab", 75) + kBottom},
  };
  for (const Case& c : cases) {
    bool box = c.raw.find('\xda') != std::string::npos;
    EXPECT_EQ(Quote(c.raw, box), c.quote) << c.name;
  }
}

TEST(QuoteIntoReply, ComesAfterTheHeadingAlreadyComposed) {
  TestNode t;
  t.node.call.messages.composeText = "heading\r\n|6";
  bool box = false;
  QuoteIntoReply(t.node, "hi\r\n", box);
  EXPECT_EQ(t.node.call.messages.composeText, "heading\r\n|6" + kTop + Line("hi", 75) + kBottom);
  EXPECT_NE(t.Sent().find("Reading In Text..."), std::string::npos);
}

}  // namespace
}  // namespace tolvan::test

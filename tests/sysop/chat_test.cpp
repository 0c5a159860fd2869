/*
 * Checks the filter on a caller's keys, then runs the line chat and the split-screen chat against
 * a bench whose phone line and console are scripted. Each test first queues the caller's bytes,
 * the sysop's keys and callbacks, and then calls ChatMode, which works through the queue until F10
 * ends it or a lost carrier throws. The results are read from what the caller was sent, the local
 * screen, the log and the chat state left in the node.
 */
#include "sysop/chat.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "sysop/chat_input.h"
#include "sysop/chat_session.h"
#include "sysop/sysop_bench.h"

namespace tolvan::test {
namespace {

const std::string kF10(1, keys::kF10);

TEST(CallerKeyFilter, DropsWhatCouldSteerTheSysopsScreen) {
  struct Case {
    std::string in;
    std::string kept;
  } cases[] = {
      {"hello", "hello"},
      {"a\x1b[2Jb", "ab"},      // erase the display
      {"a\x1b[31;1mb", "ab"},   // colours
      {"a\x1b[10;10Hb", "ab"},  // cursor position
      {"a\x1b"
       "cb",
       "ab"},                        // a two-byte escape
      {"a\x0c\n\x07\x1b[Ab", "ab"},  // form feed, line feed, bell, an arrow key
      {"\x15\x14\x04\t\x01\x06\b\r", "\x15\x14\x04\t\x01\x06\b\r"},  // the chat's own keys
      {"x\x7f", "x\b"},                                              // DEL is Backspace
      {"\xb0\xdb", "\xb0\xdb"},                                      // CP437 graphics stay
  };
  for (const Case& c : cases) {
    // The filter must remember between calls that it is inside an escape sequence, so each case
    // gets a new one; a shared filter could carry a half-read sequence into the next case.
    CallerKeyFilter filter;
    std::string kept;
    for (char ch : c.in) {
      // The cast keeps CP437 bytes positive: where char is signed, 0xB0 would otherwise arrive as
      // -80. A negative result means the byte is dropped, so the six bytes of "a\x1b[2Jb" yield
      // just 'a' and 'b'.
      int byte = filter.Take(static_cast<unsigned char>(ch));
      if (byte >= 0) kept += static_cast<char>(byte);
    }
    EXPECT_EQ(kept, c.kept) << c.in;
  }
}

// With ANSI off ChatMode takes the line chat; the split-screen tests below use the plain
// SysopBench instead.
struct LineChatBench : SysopBench {
  LineChatBench() { node.call.ansi = false; }
  void Run() { ChatMode(node); }
  std::string Row(int n) { return console.screen.RowText(n); }
};

TEST(LineChat, CarriesBothSidesAndFiltersTheCallersControlSequences) {
  LineChatBench b;
  b.CallerTypes("hi\x1b[2J\x1b[31m\x0c\n there");
  b.SysopTypes(" ok");
  b.SysopPresses(kF10);
  b.Run();
  const std::string screen = b.Local();
  EXPECT_TRUE(Has(screen, "hi there ok")) << screen;
  const std::string sent = b.Sent();
  EXPECT_TRUE(Has(sent, "hi there ok"));
  // The caller's own erase sequence must not be echoed back either.
  EXPECT_FALSE(Has(sent, "\x1b[2J"));
  EXPECT_TRUE(Has(b.Log(), "( Chat Mode Entered At 12:00:00/12-22-2026 )"));
  EXPECT_TRUE(Has(b.Log(), "( Chat Mode Exited  At 12:00:00/12-22-2026 )"));
  EXPECT_TRUE(Has(sent, "[special 3]"));
  EXPECT_TRUE(Has(sent, "[special 4]"));
  EXPECT_FALSE(b.node.call.chat.active);
}

TEST(LineChat, ATypedCodeIsNotEchoedAndBackspaceTakesItWithTheCharacterBefore) {
  LineChatBench b;
  b.CallerTypes("ab|4");
  // The callback runs once "ab|4" has been taken, so it sees the line before the Backspace it
  // feeds. That one key removes the unseen "|4" and the 'b', leaving "a".
  b.Then([&b] {
    EXPECT_EQ(b.node.call.chat.chatLine, "ab|4");
    b.line.Feed("\b");
  });
  b.SysopPresses(kF10);
  b.Run();
  EXPECT_EQ(b.node.call.chat.chatLine, "a");
  EXPECT_FALSE(Has(b.Local(), "|4"));
}

// In the first two cases the text is one character wider than the screen (30 + 1 + 10 = 41 on 40
// columns), so the whole last word moves down. The third has no blank to break at: 37 characters
// stay and the other 3 go to the next row.
TEST(LineChat, WrapsAtTheCallersWidthAndBreaksAWordTooLongToMove) {
  struct Case {
    std::string screenSize;
    std::string typed;
    std::string row1, row2;
  } cases[] = {
      {"40", std::string(30, 'x') + " helloworld", std::string(30, 'x'), "helloworld"},
      {"80", std::string(70, 'x') + " helloworld", std::string(70, 'x'), "helloworld"},
      {"40", std::string(40, 'y'), std::string(37, 'y'), "yyy"},
  };
  for (const Case& c : cases) {
    LineChatBench b;
    b.node.user.screenSize = c.screenSize;
    b.console.screen.Clear();
    b.CallerTypes(c.typed);
    b.SysopPresses(kF10);
    b.Run();
    // The chat entry text takes rows 1-3.
    int row = 1;
    while (row < 24 && !Has(b.Row(row), c.typed.substr(0, 3))) ++row;
    EXPECT_EQ(b.Row(row), c.row1) << c.typed;
    EXPECT_EQ(b.Row(row + 1), c.row2) << c.typed;
  }
}

// Ctrl-A (0x01) switches ANSI on, but the mode changes only when the line wraps. Of the 40
// characters 37 fill the line, and the last three land in the split screen's callerLine.
TEST(LineChat, ACallerWhoSwitchesAnsiOnGoesOnInTheSplitScreenAtTheNextWrap) {
  LineChatBench b;
  b.node.user.screenSize = "40";
  b.CallerTypes("\x01" + std::string(40, 'x'));
  b.SysopPresses(kF10);
  b.Run();
  EXPECT_TRUE(b.node.call.ansi);
  EXPECT_EQ(b.node.call.chat.chatLine, "");
  EXPECT_EQ(b.node.call.chat.callerLine, "xxx");
}

TEST(LineChat, TheCallerHangingUpEndsTheCallAtOnce) {
  LineChatBench b;
  b.CallerTypes("bye");
  b.Then([&b] { b.line.carrier = false; });
  EXPECT_THROW(b.Run(), CallOver);
  EXPECT_TRUE(Has(b.Log(), "[***] Carrier Has Been Lost! [***]"));
  // The chat state has to be reset even when the chat is left by an exception.
  EXPECT_FALSE(b.node.call.chat.active);
}

TEST(SplitChat, TheSysopTypesAboveTheDividerAndTheCallerBelow) {
  SysopBench b;
  b.node.special.line[11] = "----divider----";
  b.SysopTypes("from sysop");
  b.CallerTypes("from caller");
  b.SysopPresses(std::string(1, 0x15));  // Ctrl-U: the caller's name
  b.SysopPresses(kF10);
  ChatMode(b.node);
  // The exit clears the screen; the caller's copy still shows the halves.
  const std::string sent = b.Sent();
  EXPECT_TRUE(Has(sent, "\x1b[12;1H----divider----"));
  EXPECT_TRUE(Has(sent, "\x1b[13;1Hfrom caller"));
  // The cursor returns to column 11 because "from sysop" filled columns 1 to 10 of row 2.
  EXPECT_TRUE(Has(sent, "from sysop\x1b[13;1Hfrom caller\x1b[2;11HSam Sysop")) << sent;
  EXPECT_EQ(b.node.call.chat.sysopLine, "from sysopSam Sysop");
  EXPECT_EQ(b.node.call.chat.callerLine, "from caller");
  EXPECT_FALSE(b.node.call.chat.greeted);
}

// Ctrl-F is 0x06; what follows it must collect in chatLine, not in the caller's half.
TEST(SplitChat, CtrlFGoesOnInTheLineChat) {
  SysopBench b;
  b.CallerTypes("\x06");
  b.CallerTypes("line");
  b.SysopPresses(kF10);
  ChatMode(b.node);
  EXPECT_EQ(b.node.call.chat.chatLine, "line");
  EXPECT_EQ(b.node.call.chat.callerLine, "");
}

}  // namespace
}  // namespace tolvan::test

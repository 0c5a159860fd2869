// Screen files reach each kind of terminal in their own variant, byte for byte, and a caller
// without IBM characters gets '*' for every byte of 127 and above.
#include <gtest/gtest.h>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {
namespace {

// What a caller without IBM characters is sent for `screen`.
std::string WithoutGraphics(std::string screen) {
  for (char& c : screen)
    if (static_cast<unsigned char>(c) >= 127) c = '*';
  return screen;
}

TEST(ScreenVariants, EachTerminalGetsItsOwnVariant) {
  TestBoard board;
  board.StartNode({"NODE1"});
  struct Case {
    const char* terminal;
    CallerOptions options;
    bool askedForAnsi;
    const char* screen;
  } cases[] = {
      {"ANSI", {.answerCursorQuery = true}, false, "TEXT/WELCOME.ANS"},
      {"TVX", {.answerCursorQuery = false, .answerCtrlC = true}, false, "TEXT/WELCOME.TVX"},
      {"plain", {.answerCursorQuery = false}, true, "TEXT/WELCOME.ASC"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    // The node recycles after each caller hangs up.
    c.options.connectTimeoutMs = 15000;
    TestCaller caller(board.Port(), c.options);
    ASSERT_TRUE(PassBanner(caller));
    ASSERT_TRUE(PassDetection(caller, c.askedForAnsi, 'n'));
    EXPECT_TRUE(Contains(caller.Transcript(), board.Read(c.screen)));
  }
}

TEST(ScreenVariants, ACallerWithoutIbmCharactersGetsStars) {
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    ASSERT_TRUE(Apply(caller, Applicant{.ibmCharacters = false}));
    ASSERT_TRUE(ReachMainMenu(caller, true));
    ASSERT_TRUE(LogOffFromMainMenu(caller));
  }
  TestCaller caller(board.Port(), {.connectTimeoutMs = 15000});
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
  ASSERT_TRUE(LogOn(caller, "Jane Doe", "SECRET7"));
  const std::string logon = board.Read("TEXT/LOGON.ANS");
  ASSERT_NE(WithoutGraphics(logon), logon);  // the screen has box-drawing bytes to replace
  EXPECT_TRUE(Contains(caller.Transcript(), WithoutGraphics(logon)));
  EXPECT_FALSE(Contains(caller.Transcript(), logon));
  EXPECT_TRUE(LogOffFromMainMenu(caller));
}

}  // namespace
}  // namespace tolvan::test

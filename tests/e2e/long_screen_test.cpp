// A long screen to a telnet caller: Ctrl-S holds it, with everything printed before the hold
// on the caller's screen and nothing after it; another key goes on and Space stops it.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {
namespace {

constexpr int kLines = 200000;  // 16 MB: far more than the caller lets through

TEST(LongScreen, CtrlSHoldsItAnotherKeyGoesOnAndSpaceStopsIt) {
  TestBoard board;
  std::string screen = "<<top>>\r\n";
  char line[96];
  for (int n = 1; n <= kLines; ++n) {
    std::snprintf(line, sizeof line, "line %06d %066d\r\n", n, n);
    screen += line;
  }
  board.Write("TEXT/WELCOME.ANS", screen + "<<bottom>>");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(caller.WaitFor("<<top>>"));
  caller.Press("\x13");
  caller.Drain(300);  // what was on its way
  const size_t held = caller.Transcript().size();
  caller.Drain(500);
  EXPECT_EQ(caller.Transcript().size(), held);
  EXPECT_FALSE(Contains(caller.Transcript(), "<<bottom>>"));
  caller.Press("x");
  caller.Press(" ");
  ASSERT_TRUE(caller.WaitFor("Press Any Key"));
  EXPECT_FALSE(Contains(caller.Transcript(), "<<bottom>>"));
  EXPECT_TRUE(LogShows(board, "node1.log", ")( Displayed [WELCOME.ANS] )("));
}

}  // namespace
}  // namespace tolvan::test

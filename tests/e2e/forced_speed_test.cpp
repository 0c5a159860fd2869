// A connect speed on the command line of a node whose line is the built-in telnet modem:
// the caller "already connected" is the next one to arrive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {
namespace {

bool GreetedAt2400(TestCaller& caller) {
  return caller.WaitFor("(Connected At [2400] To Tolvan! v1.3)") && PassBanner(caller) &&
         caller.WaitFor(" Is Active And Running  /  2400 Baud.  Line ID# ") &&
         caller.WaitFor("[ANSI AutoDetect...]");
}

TEST(ForcedSpeed, ATelnetLineWaitsQuietlyThenGreetsEachCallerAtThatSpeed) {
  TestBoard board;
  NodeProcess& node = board.StartNode({"2400"});
  ASSERT_TRUE(LogShows(board, "node1.log", "\r\n"));
  // Nobody calls: no phantom calls, nothing more in the log.
  usleep(800 * 1000);
  const std::string quiet = board.Read("node1.log");
  usleep(800 * 1000);
  EXPECT_EQ(board.Read("node1.log"), quiet);
  EXPECT_FALSE(Contains(quiet, "Caller Online"));
  ASSERT_TRUE(node.Running());

  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(GreetedAt2400(caller));
    const std::string log = board.Read("node1.log");
    EXPECT_TRUE(Contains(log, ">*> Caller Online :2400: [")) << log;
    EXPECT_FALSE(Contains(log, "Incoming Call")) << log;
    EXPECT_FALSE(Contains(log, "System Booted")) << log;  // no modem initialisation
  }
  // After the call the node waits for the next caller the same way.
  ASSERT_TRUE(LogShows(board, "node1.log", "> Call Ended At "));
  TestCaller next(board.Port(), {.connectTimeoutMs = 15000});
  EXPECT_TRUE(GreetedAt2400(next));
}

}  // namespace
}  // namespace tolvan::test

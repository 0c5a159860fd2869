// Doors as doors.cnf describes them: the demo board's DOOR32.SYS door and a door's node limit
// with two callers on two nodes.
#include <gtest/gtest.h>

#include <string>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

constexpr const char* kDoorPrompt = "Door #";

TEST(DoorKinds, ADoor32SysDoorReadsItsElevenLinesAndGreets) {
  TestBoard board;
  AddUser(board, 1, "Ada Lovelace", "ENGINE");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
  ASSERT_TRUE(LogOn(caller, "Ada Lovelace", "engine"));
  ASSERT_TRUE(EnterDoor(caller, "2"));
  ASSERT_TRUE(caller.WaitFor("Hello, Ada Lovelace (Ada Lovelace)! You are caller #1 on node 1."))
      << caller.Transcript();
  ASSERT_TRUE(caller.WaitFor("Level 50, "));
  ASSERT_TRUE(caller.WaitFor(" minutes left, line speed 9600, comm type 2, emulation 1."));
  ASSERT_TRUE(caller.WaitFor("The drop file had 11 lines."));
  EXPECT_EQ(board.Read("node1/DOOR32.SYS").substr(0, 33),
            "2\r\n0\r\n9600\r\nTolvan 1.3 Alpha\r\n1\r\n");
  caller.Type("x");
  ASSERT_TRUE(caller.WaitFor("] Minutes In Door."));
  ASSERT_TRUE(AnswerDoorPassword(caller, "engine"));
  ASSERT_TRUE(caller.WaitFor(kDoorPrompt));
  EXPECT_FALSE(FileExists(board.Path("node1/DOOR32.SYS")));
  EXPECT_FALSE(FileExists(board.Path("node1/door/DOOR.SYS")));
}

// Door 2 of the demo board takes one node at a time: a second caller is told it is full and
// stays at the door prompt, and gets in once the first has left.
TEST(DoorKinds, ADoorsNodeLimitRefusesASecondCallerWhileTheFirstPlays) {
  TestBoard board;
  AddUser(board, 1, "Ada Lovelace", "ENGINE");
  AddUser(board, 2, "Alan Turing", "ENIGMA");
  board.StartNode({"NODE1"});
  TestCaller first(board.Port());
  ASSERT_TRUE(PassBanner(first) && PassDetection(first));
  board.StartNode({"NODE2"});
  TestCaller second(board.Port(), {.connectTimeoutMs = 10000});
  ASSERT_TRUE(PassBanner(second) && PassDetection(second));
  ASSERT_TRUE(LogOn(first, "Ada Lovelace", "engine"));
  ASSERT_TRUE(LogOn(second, "Alan Turing", "enigma"));

  ASSERT_TRUE(EnterDoor(first, "2"));
  ASSERT_TRUE(first.WaitFor("Press any key to return..."));
  ASSERT_TRUE(EnterDoor(second, "2"));
  ASSERT_TRUE(second.WaitFor("Sorry, That Door Is Full. Please Try Again Later!"))
      << second.Transcript();
  ASSERT_TRUE(second.WaitFor(kDoorPrompt));
  EXPECT_FALSE(Contains(second.Transcript(), "Enter Your Password"));

  first.Type("x");
  ASSERT_TRUE(AnswerDoorPassword(first, "engine"));
  ASSERT_TRUE(first.WaitFor(kDoorPrompt));
  second.Type("2");
  second.Enter();
  ASSERT_TRUE(second.WaitFor("Hello, Alan Turing (Alan Turing)!")) << second.Transcript();
  ASSERT_TRUE(second.WaitFor("on node 2."));
}

}  // namespace
}  // namespace tolvan::test

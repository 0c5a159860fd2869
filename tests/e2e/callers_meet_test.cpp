// Callers meeting callers: three callers on three nodes in the chat room, and a message from
// one node to another that waits for the receiver's next menu prompt.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {
namespace {

constexpr const char* kTalkPrompt = "W)ho's Online Q)uit";

struct Caller {
  std::string name, password;
  std::unique_ptr<TestCaller> line;
};

bool EnterRoom(TestCaller& caller) {
  caller.Type("t");
  if (!caller.WaitFor(kTalkPrompt)) return false;
  caller.Type("r");
  return caller.WaitForScreen("/Q leaves the room.");
}

bool Say(TestCaller& caller, const std::string& text) {
  caller.Type(text);
  caller.Enter();
  return true;
}

TEST(CallersMeet, ThreeCallersChatInTheRoomAndOneSendsANodeMessage) {
  TestBoard board;
  std::vector<Caller> callers(3);
  callers[0].name = "Ada Lovelace", callers[0].password = "ENGINE";
  callers[1].name = "Alan Turing", callers[1].password = "ENIGMA";
  callers[2].name = "Grace Hopper", callers[2].password = "COBOL";
  for (size_t i = 0; i < callers.size(); ++i) {
    AddUser(board, static_cast<int>(i + 1), callers[i].name, callers[i].password);
    // One node at a time, so that caller i is on node i + 1.
    board.StartNode({"NODE" + std::to_string(i + 1)});
    callers[i].line =
        std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 10000});
    ASSERT_TRUE(PassBanner(*callers[i].line) && PassDetection(*callers[i].line));
    ASSERT_TRUE(LogOn(*callers[i].line, callers[i].name, callers[i].password)) << i;
  }
  TestCaller& ada = *callers[0].line;
  TestCaller& alan = *callers[1].line;
  TestCaller& grace = *callers[2].line;

  ASSERT_TRUE(EnterRoom(ada));
  ASSERT_TRUE(EnterRoom(alan));
  ASSERT_TRUE(ada.WaitFor("*** Alan Turing Joins The Room (Node 2) ***"));
  ASSERT_TRUE(EnterRoom(grace));
  ASSERT_TRUE(ada.WaitFor("*** Grace Hopper Joins The Room (Node 3) ***"));
  ASSERT_TRUE(alan.WaitFor("*** Grace Hopper Joins The Room (Node 3) ***"));

  // A line with a screen-clearing sequence reaches the others without it.
  Say(ada, "Hello \x1b[2Jeveryone");
  for (TestCaller* other : {&alan, &grace})
    ASSERT_TRUE(other->WaitForScreen("Ada Lovelace: Hello [2Jeveryone")) << other->Transcript();
  const std::string graceSaw = grace.Transcript();
  EXPECT_LT(graceSaw.rfind("\x1b[2J"), graceSaw.find("leaves the room."));
  Say(grace, "Hi Ada");
  ASSERT_TRUE(ada.WaitForScreen("Grace Hopper: Hi Ada"));
  ASSERT_TRUE(alan.WaitForScreen("Grace Hopper: Hi Ada"));
  Say(grace, "/q");
  ASSERT_TRUE(grace.WaitFor(kTalkPrompt));
  ASSERT_TRUE(ada.WaitFor("*** Grace Hopper Leaves The Room ***"));
  ASSERT_TRUE(alan.WaitFor("*** Grace Hopper Leaves The Room ***"));

  // Ada leaves the room and sends Alan a message; Alan, still typing in the room, sees it
  // only at the next prompt of a menu.
  Say(ada, "/q");
  ASSERT_TRUE(ada.WaitFor(kTalkPrompt));
  ada.Type("m");
  // Who's online first: all three nodes.
  ASSERT_TRUE(ada.WaitFor("Ada Lovelace"));
  ASSERT_TRUE(ada.WaitFor("Alan Turing"));
  ASSERT_TRUE(ada.WaitFor("Grace Hopper"));
  ASSERT_TRUE(ada.WaitFor("Send A Message To Node # "));
  ada.Type("2");
  ada.Enter();
  ASSERT_TRUE(ada.WaitForScreen("Message For Alan Turing:")) << ada.Transcript();
  Say(ada, "Lunch at noon?");
  ASSERT_TRUE(ada.WaitFor("Message Sent To Node 2."));
  alan.Type("half a li");
  alan.Drain(500);
  EXPECT_FALSE(Contains(alan.Transcript(), "Lunch at noon?"));
  alan.Type("ne");
  alan.Enter();
  ASSERT_TRUE(alan.WaitForScreen("Alan Turing: half a line"));
  Say(alan, "/q");
  ASSERT_TRUE(alan.WaitForScreen("[Message From Ada Lovelace On Node 1] Lunch at noon?"))
      << alan.Transcript();
  // The prompt comes back under the message, and the message comes once.
  ASSERT_TRUE(alan.WaitFor(kTalkPrompt));
  alan.Drain(300);
  const std::string seen = alan.Transcript();
  EXPECT_EQ(seen.find("Lunch at noon?"), seen.rfind("Lunch at noon?"));
  EXPECT_TRUE(LogShows(board, "node1.log", "[Ada Lovelace] Sent A Message To Node 2"));

  // A caller waiting at the main menu prompt gets a message at once, and the prompt again.
  grace.Type("q");
  ASSERT_TRUE(grace.WaitFor(kMainPrompt));
  ada.Type("m");
  ASSERT_TRUE(ada.WaitFor("Send A Message To Node # "));
  ada.Type("3");
  ada.Enter();
  ASSERT_TRUE(ada.WaitForScreen("Message For Grace Hopper:"));
  Say(ada, "Bye!");
  ASSERT_TRUE(grace.WaitForScreen("[Message From Ada Lovelace On Node 1] Bye!"));
  ASSERT_TRUE(grace.WaitFor(kMainPrompt));
}

}  // namespace
}  // namespace tolvan::test

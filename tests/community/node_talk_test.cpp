#include <gtest/gtest.h>

#include "community/chat_room.h"
#include "community/node_messages.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// A message waits for the caller it was written to: the next caller of that node does not
// get it, and control bytes never reach the screen.
TEST(NodeTalk, MessagesAreForTheirCallerAndCleaned) {
  TestNode sender, receiver;
  sender.node.config.homeDir = receiver.dir.path();
  sender.node.user.userName = "Ada Lovelace";
  sender.node.commandLine.nodeId = "1";
  receiver.node.commandLine.nodeId = "2";
  receiver.node.user.userName = "Alan Turing";
  SendNodeMessage(sender.node, "2", "Grace Hopper", "for the caller before");
  SendNodeMessage(sender.node, "2", "Alan Turing", "Lunch\x1b[2J at |Pnoon |3?\r\n");
  EXPECT_EQ(TakeNodeMessages(receiver.node),
            (std::vector<std::string>{
                "|6[Message From |3Ada Lovelace|6 On Node 1]|7 Lunch[2J at noon |3?"}));
  EXPECT_TRUE(TakeNodeMessages(receiver.node).empty());
}

TEST(NodeTalk, TheRoomGivesWholeLinesFromWhereTheCallerCameIn) {
  TestNode t;
  SayInRoom(t.node, "before");
  int64_t offset = FileLength(t.dir.path() + "/talk/room.txt");
  SayInRoom(t.node, "one\x07");
  SayInRoom(t.node, "two");
  AppendRecord(t.dir.path() + "/talk/room.txt", "half");
  EXPECT_EQ(RoomLinesFrom(t.node, offset), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(RoomLinesFrom(t.node, offset).empty());
  AppendRecord(t.dir.path() + "/talk/room.txt", " done\r\n");
  EXPECT_EQ(RoomLinesFrom(t.node, offset), (std::vector<std::string>{"half done"}));
  // Emptied by the sysop: reading starts again at the top.
  WriteFileAtomic(t.dir.path() + "/talk/room.txt", "new\r\n");
  EXPECT_EQ(RoomLinesFrom(t.node, offset), (std::vector<std::string>{"new"}));
}

}  // namespace
}  // namespace tolvan::test

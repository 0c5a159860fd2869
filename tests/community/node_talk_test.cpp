#include <gtest/gtest.h>

#include "community/chat_room.h"
#include "community/node_messages.h"
#include "harness/key_script.h"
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

// A line typed past the end of the screen goes to the room as far as its last space and the
// word being typed starts the next line; a word as long as the line goes whole.
std::string Words(int count) {
  std::string words;
  for (int i = 0; i < count; ++i) words += i ? " word" : "word";
  return words;
}

TEST(NodeTalk, ALongRoomLineWrapsAtItsLastSpace) {
  const struct {
    const char* screen;
    std::string typed;
    std::vector<std::string> said;
  } cases[] = {
      {"80", Words(15) + " end", {Words(14), "word end"}},
      {"80", std::string(75, 'x'), {std::string(70, 'x'), "xxxxx"}},
      {"80", Words(14) + " ", {Words(14) + " "}},  // exactly a line: no wrap yet
      {"40", Words(15), {Words(7), Words(7), "word"}},
  };
  for (const auto& c : cases) {
    TestNode t;
    t.node.user.userName = "Ann";
    t.node.user.screenSize = c.screen;
    Script(t, {c.typed + "\r/q\r"});
    ChatRoom(t.node);
    int64_t offset = 0;
    std::vector<std::string> said;
    for (const std::string& line : RoomLinesFrom(t.node, offset))
      if (line.rfind("|3Ann|7: ", 0) == 0) said.push_back(line.substr(9));
    EXPECT_EQ(said, c.said) << c.screen << " " << c.typed;
  }
}

}  // namespace
}  // namespace tolvan::test

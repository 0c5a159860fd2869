#include <gtest/gtest.h>

#include "community/auto_message.h"
#include "community/bulletins.h"
#include "community/chat_room.h"
#include "community/node_messages.h"
#include "community/talk_menu.h"
#include "doors/door_menu.h"
#include "files/file_menu.h"
#include "harness/key_script.h"
#include "harness/test_node.h"
#include "menu/main_menu.h"
#include "messages/message_menu.h"
#include "node/dispatcher.h"
#include "os/files.h"
#include "sysop/sysop_menu.h"

namespace tolvan::test {
namespace {

// Three listed users; the node's caller is `number` of them.
void Listed(TestNode& t, int number) {
  const char* names[] = {"", "Ada Lovelace", "Alan Turing", "Grace Hopper"};
  for (int n = 1; n <= 3; ++n)
    AppendRecord(t.dir.path() + "/user/user.lst", CrLfLines({names[n], NumberField(n)}));
  t.node.user.userName = names[number];
  t.node.call.userNumber = number;
  t.node.call.userLoaded = true;
}

// A message waits for the user it was written to, not for their node: one that comes as they
// log off is there at their next call. Control bytes never reach the screen.
TEST(NodeTalk, MessagesWaitForTheirAddresseeAndAreCleaned) {
  TestNode sender;
  Listed(sender, 1);
  sender.node.commandLine.nodeId = "1";
  EXPECT_TRUE(SendNodeMessage(sender.node, "Grace Hopper", "she logged off meanwhile"));
  EXPECT_TRUE(SendNodeMessage(sender.node, "Alan Turing", "Lunch\x1b[2J at |Pnoon |3?\r\n"));
  EXPECT_FALSE(SendNodeMessage(sender.node, "Nobody Listed", "lost"));

  TestNode alan;
  alan.node.config.homeDir = sender.dir.path();
  Listed(alan, 2);
  EXPECT_EQ(TakeNodeMessages(alan.node),
            (std::vector<std::string>{
                "|6[Message From |3Ada Lovelace|6 On Node 1]|7 Lunch[2J at \xb3Pnoon |3?"}));
  EXPECT_TRUE(TakeNodeMessages(alan.node).empty());

  // Grace calls again later, on whichever node.
  TestNode grace;
  grace.node.config.homeDir = sender.dir.path();
  Listed(grace, 3);
  EXPECT_EQ(TakeNodeMessages(grace.node),
            (std::vector<std::string>{
                "|6[Message From |3Ada Lovelace|6 On Node 1]|7 she logged off meanwhile"}));
}

// Every menu's prompt shows a waiting message on a line of its own and then prints itself
// again; at a prompt answered with a line, only until the caller types.
TEST(NodeTalk, AMessageShowsAtTheNextPromptOfEveryMenu) {
  const struct {
    const char* menu;
    NodeAction run;
    const char* prompt;
  } cases[] = {
      {"main", [](Node& n) { RunCall(n, Place::MainMenu); }, "[special 17]"},
      {"talk", TalkMenu, "R)oom M)essage"},
      {"message", [](Node& n) { RunCall(n, Place::MessageMenu); }, "Msg Menu/?=Help"},
      {"file", [](Node& n) { RunCall(n, Place::FileMenu); }, "File Menu/?=Help"},
      {"door", DoorMenu, "[special 18]"},
      {"bulletin", BulletinArea, "Selection (A/D/Q/?/#)"},
      {"auto-message", AutoMessageMenu, "R)ead W)rite Q)uit"},
      {"sysop", SysopMenu, "SysOp Menu/?=Help"},
  };
  for (const auto& c : cases) {
    TestNode t;
    Listed(t, 2);
    t.node.user.securityLevel = "99";  // the sysop menu's level
    t.node.call.securityLevel = 99;
    t.dir.Write("bases.dat", "1\r\nGeneral\r\ngeneral\r\n0\r\n100\r\nNo\r\n");
    t.dir.Write("msgs/general.idx", " 0 \r\n");
    t.dir.Write("areas.dat", "1\r\nFirst\r\nfirst\r\nfiles/first\r\n0\r\n");
    t.dir.Write("data/first.dat", "");
    t.node.places[Place::MainMenu] = MainMenu;
    t.node.places[Place::MessageMenu] = MessageMenuPlace;
    t.node.places[Place::FileMenu] = FileMenu;
    t.node.hooks.showNotes = ShowNodeMessages;
    SendNodeMessage(t.node, "Alan Turing", "hello there");
    Script(t, {});
    EXPECT_THROW(c.run(t.node), OutOfKeys) << c.menu;
    const std::string sent = t.Sent();
    const size_t shown = sent.find("hello there");
    ASSERT_NE(shown, std::string::npos) << c.menu << ": " << sent;
    EXPECT_LT(sent.find(c.prompt), shown) << c.menu;
    EXPECT_GT(sent.rfind(c.prompt), shown) << c.menu << ": the prompt is not printed again";
  }

  TestNode t;
  Listed(t, 2);
  t.node.hooks.showNotes = ShowNodeMessages;
  t.line.onIdle = [&t, step = 0]() mutable {
    if (step == 0) t.line.Feed("1");  // typed, no Enter yet
    if (step == 1) SendNodeMessage(t.node, "Alan Turing", "while typing");
    if (step++ == 2) throw OutOfKeys{};
  };
  EXPECT_THROW(DoorMenu(t.node), OutOfKeys);
  EXPECT_EQ(t.Sent().find("while typing"), std::string::npos);
  EXPECT_EQ(TakeNodeMessages(t.node).size(), 1u);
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

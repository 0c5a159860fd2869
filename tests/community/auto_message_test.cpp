/*
 * Checks how the stored auto message is shown, written and cleaned, by looking at the bytes sent,
 * the local screen, text/auto.msg and the node log. The log-on tests call the reader directly and
 * answer its key wait; the menu tests play scripted keys under the dispatcher, because reading
 * from the menu ends in a thrown Enter instead of a return. Each test has one TestNode, so a
 * message saved by one step is what the next step reads.
 */
#include "community/auto_message.h"

#include <gtest/gtest.h>

#include "harness/key_script.h"
#include "harness/screen_rows.h"
#include "harness/test_node.h"
#include "node/dispatcher.h"

namespace tolvan::test {
namespace {

class AutoMessageTest : public ::testing::Test {
 protected:
  AutoMessageTest() {
    t.node.call.ansi = true;
    t.node.log.Open(t.dir.path() + "/node1.log");
  }
  // Shows the message during the log-on; returns the local screen at the key wait.
  std::string ShowAtLogon() {
    std::string screen;
    // The screen is taken while the reader waits, since the prompt is blanked once a key arrives.
    // The handler then feeds that key and clears itself last, so it answers a single wait.
    t.line.onIdle = [this, &screen] {
      screen = t.console.screen.Text();
      t.line.Feed(" ");
      t.line.onIdle = nullptr;
    };
    ShowAutoMessage(t.node);
    return screen;
  }
  TestNode t;
};

TEST_F(AutoMessageTest, ShowsWriterAndLinesInTheFrameThenWaitsForAKey) {
  // As the writer stores it: the name, the lines each ended by CR, one line end.
  t.dir.Write("text/auto.msg", "Ann Writer\r\nFirst line\r\rThird line\r\r\n");
  std::string screen = ShowAtLogon();
  // Offset 18 is column 19. The heading has 27 characters, so 14 spaces bring the right border to
  // offset 59, where row 9 has it too.
  EXPECT_EQ(Row(screen, 6).substr(18),
            "AutoMessage From Ann Writer" + std::string(14, ' ') + "\xb3");
  EXPECT_EQ(Row(screen, 8).substr(18, 10), "First line");
  // An empty stored line keeps its row. Two frames overlap here: the one starting at offset 14
  // closes at 57 (row 16), the one at 16 closes at 59.
  EXPECT_EQ(Row(screen, 9), "              \xb3 \xb3" + std::string(42, ' ') + "\xb3");
  EXPECT_EQ(Row(screen, 10).substr(18, 10), "Third line");
  EXPECT_EQ(Row(screen, 16).substr(14), "\xc0" + std::string(42, '\xc4') + "\xd9");
  EXPECT_EQ(Row(screen, 24).substr(29), "[Hit A Key]");
  // The prompt is blanked again afterwards and the log-on goes on.
  EXPECT_EQ(t.console.screen.RowText(24), "");
  EXPECT_FALSE(t.node.call.noLineEnd);
  EXPECT_EQ(t.dir.Read("node1.log"), "[|] Read Auto-Message [|]\r\n");
}

// The box is drawn with cursor positions, which a caller without ANSI does not get.
TEST_F(AutoMessageTest, APlainCallerGetsTheWriterAndTheLinesOneToALine) {
  t.node.call.ansi = false;
  t.dir.Write("text/auto.msg", "Ann Writer\r\nFirst line\r\rThird |3line\r\r\n");
  t.line.Feed(" ");
  ShowAutoMessage(t.node);
  EXPECT_EQ(t.Sent(), "\r\nAutoMessage From Ann Writer\r\nFirst line\r\n\r\nThird line\r\n"
                      "[Hit A Key]" + std::string(17, ' '));
}

TEST_F(AutoMessageTest, MissingMessageSaysSoAndStillWaitsDuringTheLogon) {
  t.node.call.ansi = false;
  t.line.Feed(" ");
  ShowAutoMessage(t.node);
  EXPECT_EQ(t.Sent(), "No Auto Message!\r\n[Hit A Key]" + std::string(17, ' '));
}

TEST_F(AutoMessageTest, FromTheAutoMessageMenuItGoesBackWithoutAKey) {
  // With this flag set the reader leaves by throwing Enter. No key is fed, so a wait here would
  // find nothing to read.
  t.node.call.inAutoMsgMenu = true;
  t.dir.Write("text/auto.msg", "Ann Writer\r\nHello\r\r\n");
  try {
    ShowAutoMessage(t.node);
    FAIL() << "no transfer";
  } catch (const Enter& e) {
    EXPECT_EQ(e.place, Place::AutoMessageMenu);
  }
  EXPECT_EQ(t.Sent().find("Hit A Key"), std::string::npos);
}

// Not an Enter, so RunCall does not take it for a move to another place and lets it out to the
// test.
struct LeftForTheMainMenu {};

// The menu under the call's dispatcher (R enters it again) until Q leaves for the main menu.
void RunMenu(TestNode& t, std::vector<std::string> keys) {
  keys.push_back("q");
  Script(t, keys);
  t.node.places[Place::AutoMessageMenu] = AutoMessageMenu;
  t.node.places[Place::MainMenu] = [](Node&) { throw LeftForTheMainMenu{}; };
  EXPECT_THROW(RunCall(t.node, Place::AutoMessageMenu), LeftForTheMainMenu);
  // A flag left on would make a later reading skip its key wait.
  EXPECT_FALSE(t.node.call.inAutoMsgMenu);
}

class AutoMessageMenuTest : public AutoMessageTest {
 protected:
  AutoMessageMenuTest() {
    t.node.user.userName = "Ann Writer";
    t.dir.Write("text/auto.msg", "Old Writer\r\nOld words\r\r\n");
  }
};

TEST_F(AutoMessageMenuTest, AMessageWrittenIsTheOneReadNext) {
  // The lone CR is an empty line, which ends the entry; y then saves and r reads the file back.
  // Words are capitalised on the way in.
  RunMenu(t, {"w", Typed("first line"), Typed("second"), Typed("third"), "\r", "y", "r"});
  EXPECT_EQ(t.dir.Read("text/auto.msg"), "Ann Writer\r\nFirst Line\rSecond\rThird\r\r\n");
  const std::string sent = t.Sent();
  for (const char* placed :
       {"\x1b[6;36HAnn Writer", "\x1b[8;19HFirst Line", "\x1b[9;19HSecond", "\x1b[10;19HThird"})
    EXPECT_NE(sent.find(placed), std::string::npos) << placed;
  EXPECT_NE(sent.find("Saving AutoMsg\x1b[37;1m] - [\x1b[31;1mDone!"), std::string::npos);
  const std::string log = t.dir.Read("node1.log");
  EXPECT_NE(log.find(">> Writing Auto-Message <<\r\n[|] Read Auto-Message [|]"), std::string::npos);
}

TEST_F(AutoMessageMenuTest, SevenLinesAtMostAndNothingSavedWithoutAYes) {
  std::vector<std::string> keys = {"w"};
  // No empty line follows the seventh: the entry must end by itself, or the x would become text.
  for (int i = 1; i <= 7; ++i) keys.push_back(Typed("line " + std::to_string(i)));
  keys.push_back("x");  // ignored at the question
  keys.push_back("y");
  RunMenu(t, keys);
  EXPECT_EQ(t.dir.Read("text/auto.msg"),
            "Ann Writer\r\nLine 1\rLine 2\rLine 3\rLine 4\rLine 5\rLine 6\rLine 7\r\r\n");
  const std::string sent = t.Sent();
  size_t asked = 0;
  for (size_t at = sent.find("=> "); at != std::string::npos; at = sent.find("=> ", at + 1))
    ++asked;
  EXPECT_EQ(asked, 7u);

  for (const char* no : {"n", "\r"}) {
    RunMenu(t, {"w", Typed("never kept"), "\r", no});
    EXPECT_NE(t.Sent().find("AutoMessage Not Saved"), std::string::npos);
    EXPECT_NE(t.dir.Read("text/auto.msg").find("Line 7"), std::string::npos);
  }
  // No lines at all is a message too: the writer and nothing else.
  RunMenu(t, {"w", "\r", "Y"});
  EXPECT_EQ(t.dir.Read("text/auto.msg"), "Ann Writer\r\n\r\n");
}

TEST(AutoMessageFileTest, TheWriterAndTheLinesKeepOnlyTextAndColours) {
  // Control bytes go but the text after them stays, so ESC[2J leaves [2J. Colour codes such as |3
  // are kept, while the bar of |U becomes \xb3. The literal is split after \x02 because the digits
  // would otherwise join the hex escape.
  EXPECT_EQ(AutoMessageFile("Ann|4 Writer\x0c", {"|3Hi\x1b[2J |Uthere",
                                                 "\x02"
                                                 "0101"}),
            "Ann|4 Writer\r\n|3Hi[2J \xb3Uthere\r0101\r\r\n");
}

}  // namespace
}  // namespace tolvan::test

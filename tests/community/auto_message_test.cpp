#include "community/auto_message.h"

#include <gtest/gtest.h>

#include <sstream>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

std::string Row(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int i = 0; i < row; ++i) std::getline(in, line);
  return line;
}

class AutoMessageTest : public ::testing::Test {
 protected:
  AutoMessageTest() {
    t.node.call.ansi = true;
    t.node.log.Open(t.dir.path() + "/node1.log");
  }
  // Shows the message during the log-on; returns the local screen at the key wait.
  std::string ShowAtLogon() {
    std::string screen;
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
  EXPECT_EQ(Row(screen, 6).substr(18),
            "AutoMessage From Ann Writer" + std::string(14, ' ') + "\xb3");
  EXPECT_EQ(Row(screen, 8).substr(18, 10), "First line");
  EXPECT_EQ(Row(screen, 9), "              \xb3 \xb3" + std::string(42, ' ') + "\xb3");
  EXPECT_EQ(Row(screen, 10).substr(18, 10), "Third line");
  EXPECT_EQ(Row(screen, 16).substr(14), "\xc0" + std::string(42, '\xc4') + "\xd9");
  EXPECT_EQ(Row(screen, 24).substr(29), "[Hit A Key]");
  // The prompt is blanked again afterwards and the log-on goes on.
  EXPECT_EQ(t.console.screen.RowText(24), "");
  EXPECT_FALSE(t.node.call.noLineEnd);
  EXPECT_EQ(t.dir.Read("node1.log"), "[|] Read Auto-Message [|]\r\n");
}

TEST_F(AutoMessageTest, MissingMessageSaysSoAndStillWaitsDuringTheLogon) {
  t.node.call.ansi = false;
  t.line.Feed(" ");
  ShowAutoMessage(t.node);
  EXPECT_EQ(t.Sent(), "No Auto Message!\r\n[Hit A Key]" + std::string(17, ' '));
}

TEST_F(AutoMessageTest, FromTheAutoMessageMenuItGoesBackWithoutAKey) {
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

}  // namespace
}  // namespace tolvan::test

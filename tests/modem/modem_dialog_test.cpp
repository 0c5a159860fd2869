/*
 * Drives InitialiseModem against the scripted line, keyboard, screen and clock of a ModemBench,
 * then checks what was sent, shown, logged and left in the node's call state. Each test sets how
 * the line behaves and queues its rings, keys and callbacks first, because InitialiseModem does
 * not come back until a call is connected or an exception leaves it. A run without a caller is
 * ended by an Escape, which arrives here as QuitProgram.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "modem/wait_for_call.h"
#include "modem_bench.h"

namespace tolvan::test {
namespace {

const std::string kEsc(1, keys::kEscape);
const std::string kPort = ",n,8,1,ds,cs3000";

TEST(ModemDialogTest, InitialisesTheModemShowsItsRepliesAndLogsTheBoot) {
  for (bool answers : {true, false}) {
    ModemBench b;
    b.line.answersCommands = answers;
    std::string replyRow, statusRow;
    // The callback runs while the dialog waits for a call, so both rows are copied before the
    // Escape it presses brings up the closing banner.
    b.Then([&] {
      replyRow = b.Row(23);
      statusRow = b.Row(21);
      b.console.Press(kEsc);
    });
    EXPECT_THROW(InitialiseModem(b.node), QuitProgram);

    EXPECT_EQ(b.line.openedWith, std::vector<std::string>{"COM1:2400" + kPort});
    EXPECT_TRUE(b.line.sent.starts_with("ATE0V0\rAT&D0\rATS0=0M1L1X4V0Q0S7=15S2=1\rATM0\r"));
    EXPECT_TRUE(b.line.sent.ends_with("ATS0=0\r"));
    // The total is 2000 ms whether or not the modem answers, so waiting for a missing reply must
    // not be done through the clock's Pause.
    EXPECT_EQ(b.clock.pausedMs, 4 * 500);
    EXPECT_NE(replyRow.find(answers ? "[0,0,0,0]" : "[]"), std::string::npos) << replyRow;
    EXPECT_NE(statusRow.find("Waiting For Calls.."), std::string::npos);
    // The frame fits its text exactly: 55 double bars with a single bar on each side make 57, as
    // wide as the text between the side bars and as the bottom row. Changing the wording changes
    // these counts.
    EXPECT_EQ(b.Log(), "\r\n% Displayed System Status %\r\n\xDA\xC4" + std::string(55, '\xCD') +
                           "\xC4\xBF\r\n\xB3 System Booted/Waiting For Call At 12:00:00 - "
                           "12-22-2026 \xB3\r\n\xC0" +
                           std::string(57, '\xC4') + "\xD9\r\n");
    // The quit leaves the closing banner.
    EXPECT_NE(b.Row(10).find("Tolvan! BBS System - Version 1.3 Alpha"), std::string::npos);
    EXPECT_EQ(b.console.screen.Row(), 20);
  }
}

TEST(ModemDialogTest, ConnectReplySetsSpeedReopensThePortAndLogsTheCall) {
  struct Case {
    const char* reply;
    const char* speed;
    bool errorCorrected;
  };
  // The last case gives the same speed as "10" and differs only in error correction, so the two
  // results have to be told apart by the reply number and not by the speed.
  for (const Case& c : {Case{"5", "1200", false}, Case{"10", "2400", false},
                        Case{"17", "9600", false}, Case{"23", "2400", true}}) {
    ModemBench b;
    b.line.answerReply = std::string(c.reply) + "\r";
    b.Ring();
    bool waitedForEnter = false;  // the rest of the modem's reply is no Enter
    // Enter is fed only once the dialog has used up the earlier input. By then the prompt must be
    // the last thing sent, which shows that the tail of the modem's reply was not taken for the
    // key.
    b.Then([&] {
      waitedForEnter = b.line.sent.ends_with("...[Hit Enter]...");
      b.line.Feed("\r");
    });
    InitialiseModem(b.node);
    EXPECT_TRUE(waitedForEnter);

    const CallState& call = b.node.call;
    EXPECT_EQ(call.connectSpeed, c.speed) << c.reply;
    EXPECT_EQ(call.connectSpeedValue, std::stoi(c.speed));
    EXPECT_EQ(call.errorCorrected, c.errorCorrected);
    EXPECT_TRUE(call.online);
    EXPECT_FALSE(call.localMode);
    EXPECT_EQ(call.activity, "Connection Logon");
    EXPECT_EQ(b.CountSent("ATA\r"), 1);
    // Commands go out at 2400, but the port must end up open at the speed of the connection: reply
    // 17 gives COM1:9600 with the same line settings.
    EXPECT_EQ(b.line.openedWith.back(), std::string("COM1:") + c.speed + kPort);
    // The log quotes both numeric replies, first 2 for the RING and then the connect code.
    EXPECT_NE(b.Log().find("\xFE Incoming Call At [12:00:00][12-22-2026] ... Modem (2) Modem (" +
                           std::string(c.reply) + ")\r\n>*> Caller Online :" + c.speed +
                           ": [12:00:00/12-22-2026] <*<\r\n"),
              std::string::npos)
        << b.Log();
    EXPECT_EQ(b.console.screen.ScrollBottom(), 24);
  }
}

// The pauses give a real modem time: its commands, the rest of its RING reply, the connect.
// The built-in modem of a network line has each reply there at once.
TEST(ModemDialogTest, OnlyARealModemIsGivenItsPauses) {
  for (bool network : {false, true}) {
    ModemBench b;
    b.line.callersArrive = network;
    b.Call("17\r");
    InitialiseModem(b.node);
    EXPECT_TRUE(b.node.call.online);
    // For a real modem this is 2000 ms for the commands, 100 for the rest of the RING and 3000 for
    // the connect, 5100 in all.
    EXPECT_EQ(b.clock.pausedMs, network ? 0 : 4 * 500 + 100 + 3000) << network;
  }
}

TEST(ModemDialogTest, UnrecognisedOrMissingReplyShowsWhatTheHellAndReinitialises) {
  for (const char* reply : {"1\r", "3\r", "12\r", ""}) {
    ModemBench b;
    b.clock.stepMs = 1000;  // lets the wait for a missing reply run out
    b.line.answerReply = reply;
    std::string shown;
    int opens = 0;
    // The second open belongs to the new start. Row 23 is read there because the replies to the
    // new commands are shown on that same row.
    b.line.onOpen = [&] {
      if (++opens == 2) shown = b.Row(23);
    };
    b.Ring();
    b.Key(kEsc);
    EXPECT_THROW(InitialiseModem(b.node), QuitProgram);

    EXPECT_NE(shown.find("[What The Hell?]"), std::string::npos) << shown;
    // One count is for the first start and one for the start after the failed answer.
    EXPECT_EQ(b.CountSent("ATE0V0\r"), 2) << reply;
    std::string digits(reply);
    // The log holds the reply without its CR. The check is needed because pop_back on an empty
    // string is undefined.
    if (!digits.empty()) digits.pop_back();
    EXPECT_NE(b.Log().find("... Modem (2) Modem (" + digits + ")\r\n"), std::string::npos);
    EXPECT_FALSE(b.node.call.online);
  }
}

TEST(ModemDialogTest, CommandLineSpeedOrLocalSkipsTheModem) {
  {
    ModemBench b;
    b.node.commandLine.forcedSpeed = "2400";
    b.CallerPressesEnter();
    InitialiseModem(b.node);
    EXPECT_EQ(b.CountSent("AT"), 0);
    // Even without modem commands the port is opened twice, and both times at the forced speed.
    EXPECT_EQ(b.line.openedWith,
              (std::vector<std::string>{"COM1:2400" + kPort, "COM1:2400" + kPort}));
    EXPECT_EQ(b.node.call.connectSpeed, "2400");
    EXPECT_NE(b.line.sent.find("(Connected At [2400] To Tolvan! v1.3)"), std::string::npos);
  }
  {
    ModemBench b;
    b.node.commandLine.local = true;
    b.Key("\r");
    InitialiseModem(b.node);
    EXPECT_TRUE(b.node.call.localMode);
    EXPECT_EQ(b.node.call.connectSpeed, "9600");
    EXPECT_EQ(b.line.sent, "");
    EXPECT_EQ(b.clock.pausedMs, 0);  // no connect wait for a local log-on
  }
}

// A failure before the caller is online starts the dialog again instead of ending the node.
TEST(ModemDialogTest, FailureWhileWaitingRestartsTheDialog) {
  ModemBench b;
  int opens = 0;
  // Only the first open fails. The second succeeds and the dialog waits until the queued Escape
  // ends it.
  b.line.onOpen = [&] {
    if (++opens == 1) throw std::runtime_error("port busy");
  };
  b.Key(kEsc);
  EXPECT_THROW(InitialiseModem(b.node), QuitProgram);
  EXPECT_EQ(opens, 2);
  // The first attempt failed before any command was sent, so only the second one counts.
  EXPECT_EQ(b.CountSent("ATE0V0\r"), 1);
}

}  // namespace
}  // namespace tolvan::test

/*
 * Drives the console that waits for calls, with a fake modem, keyboard, screen and clock. Steps
 * queued on the bench run one per idle poll inside InitialiseModem, so a step can press a key or
 * copy the screen in mid-wait. The wait returns normally once a connection is made, and otherwise
 * ends with an exception: QuitProgram for Escape, RestartNode after the chat toggle or the event.
 * Queue all steps before the call, and draw the frame first where its rows are checked.
 */
#include "console/console.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "modem/console_menu.h"
#include "modem/wait_for_call.h"
#include "modem_bench.h"

namespace tolvan::test {
namespace {

const std::string kEsc(1, keys::kEscape);
// The part of the line settings that follows port and speed, the same at every speed.
const std::string kPort = ",n,8,1,ds,cs3000";

TEST(ConsoleTest, ShowsTheCountersAndToggles) {
  ModemBench b;
  // The file's order is last caller, messages, callers, users, which differs from the order on the
  // screen; distinct numbers show up any mix-up.
  b.dir.Write("data/status.dat", "Ann Smith/10:11:12\r\n 12\r\n 340\r\n 7\r\n12-21-2026\r\n");
  b.dir.Write("data/chatstat.dat", "Yes\r\n");
  // One spare element lets the index equal the screen row, 1 to 25.
  std::vector<std::string> rows(26);
  Cell counter, toggle;
  DrawConsoleFrame(b.node);
  b.Then([&] {
    for (int r = 1; r <= 25; ++r) rows[r] = b.Row(r);
    counter = b.console.screen.At(10, 31);
    toggle = b.console.screen.At(17, 22);
    b.console.Press(kEsc);
  });
  EXPECT_THROW(InitialiseModem(b.node), QuitProgram);

  EXPECT_NE(rows[3].find("Active Node Is #1"), std::string::npos);
  EXPECT_NE(rows[6].find("[ System Status ]"), std::string::npos);
  EXPECT_NE(rows[9].find("The Last Caller Was : Ann Smith/10:11:12"), std::string::npos);
  EXPECT_NE(rows[10].find("Total # Of Callers  : 340"), std::string::npos);
  EXPECT_NE(rows[11].find("Total # Of Users    : 7"), std::string::npos);
  EXPECT_NE(rows[12].find("Total # Of Messages : 12"), std::string::npos);
  EXPECT_EQ(counter.fg, 11);
  const char* toggles[] = {"SysOp Available : Yes", "Answering Sound : No", "Connect Sound   : No",
                           "Check Free Space: Yes", "LogOff Event    : No", "Com Port Locked : No"};
  for (int i = 0; i < 6; ++i) EXPECT_NE(rows[17 + i].find(toggles[i]), std::string::npos) << i;
  EXPECT_EQ(toggle.fg, 12);
  EXPECT_EQ(toggle.bg, 1);
}

// A board without its data folder still reaches the waiting console.
TEST(ConsoleTest, NoDataFolderStillWaitsForCalls) {
  ModemBench b;
  // The bench creates this folder in its constructor, so it has to be removed here. Without the
  // chat file the toggle reads No.
  std::filesystem::remove_all(b.dir.path() + "/data");
  std::string toggleRow;
  DrawConsoleFrame(b.node);
  b.Then([&] {
    toggleRow = b.Row(17);
    b.console.Press(kEsc);
  });
  EXPECT_THROW(InitialiseModem(b.node), QuitProgram);
  EXPECT_EQ(b.CountSent("ATE0V0\r"), 1);
  EXPECT_NE(toggleRow.find("SysOp Available : No"), std::string::npos) << toggleRow;
}

TEST(ConsoleTest, ArrowsMoveTheHighlightWithWrapAround) {
  EXPECT_EQ(MoveHighlight(kLastItemRow, 1), kFirstItemRow);
  EXPECT_EQ(MoveHighlight(kFirstItemRow, -1), kLastItemRow);

  ModemBench b;
  std::string escRow, answerRow;
  int highlightBg = 0, plainBg = 0;
  DrawConsoleFrame(b.node);
  // The highlight starts on Answer in row 7, so Up wraps to row 16 and the Down that follows wraps
  // back.
  b.Key(keys::kUp);
  b.Then([&] { escRow = b.Row(16).substr(60, 16); });
  b.Key(keys::kDown);
  b.Then([&] {
    answerRow = b.Row(7).substr(60, 16);
    highlightBg = b.console.screen.At(7, 61).bg;
    plainBg = b.console.screen.At(16, 61).bg;
  });
  b.Key(kEsc);
  EXPECT_THROW(InitialiseModem(b.node), QuitProgram);
  // The literals are split because a hex escape takes in every hex digit after it: the E of ESC,
  // the B of BBS or the A of Answer would become part of the \xC4.
  EXPECT_EQ(escRow,
            "\xC4"
            "ESC)\xC4Quit\xC4"
            "BBS\xC4\xC4");
  EXPECT_EQ(answerRow,
            "\xC4"
            "A)nswer\xC4Phone\xC4\xC4");
  EXPECT_EQ(highlightBg, 3);
  EXPECT_EQ(plainBg, 1);
}

// Console keys that take the line: the speed connected at, whether the modem was asked to
// answer, and whether it is a local log-on.
TEST(ConsoleTest, KeysConnectAnswerOrLogOnLocally) {
  struct Case {
    std::vector<std::string> keys;
    const char* speed;
    bool answered;
    bool local;
  };
  const std::string down = keys::kDown;
  const Case cases[] = {
      {{"1", down, down, down, down, down, "\r"}, "300", false, false},
      {{"2"}, "1200", false, false},
      {{"3"}, "2400", false, false},
      {{"4"}, "9600", false, false},
      {{"a"}, "2400", true, false},
      {{"\r"}, "2400", true, false},
      {{"l"}, "9600", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    ModemBench b;
    // Matters only to the rows that send ATA, where this reply stands for 2400; the number keys
    // and l set their speed without asking the modem.
    b.line.answerReply = "10\r";
    bool waitingAfterFirstKey = false;
    b.Key(c.keys.front());
    b.Then([&] { waitingAfterFirstKey = b.node.call.connectSpeed.empty(); });
    for (size_t i = 1; i < c.keys.size(); ++i) b.Key(c.keys[i]);
    // A local log-on has no caller on the line, so its Enter must come from the console keyboard.
    if (c.local)
      b.Key("\r");
    else
      b.CallerPressesEnter();
    InitialiseModem(b.node);

    EXPECT_EQ(b.node.call.connectSpeed, c.speed);
    EXPECT_EQ(b.node.call.localMode, c.local);
    EXPECT_EQ(b.CountSent("ATA\r"), c.answered ? 1 : 0);
    EXPECT_EQ(waitingAfterFirstKey, c.keys.size() > 1);  // "1" alone does nothing
    if (!c.local) {
      EXPECT_EQ(b.line.openedWith.back(), std::string("COM1:") + c.speed + kPort);
    }
  }
}

TEST(ConsoleTest, InitModemChatToggleAndSystemLog) {
  {
    ModemBench b;
    b.Key("i");
    b.Key(kEsc);
    EXPECT_THROW(InitialiseModem(b.node), QuitProgram);
    // One initialisation at the start and one for the i key, each opening the line anew.
    EXPECT_EQ(b.CountSent("ATE0V0\r"), 2);
    EXPECT_EQ(b.line.openedWith.size(), 2u);
  }
  // A missing file counts as No, so the toggle writes Yes. The cast gives the list a single
  // element type.
  for (const char* before : {"No\r\n", "Yes\r\n", static_cast<const char*>(nullptr)}) {
    ModemBench b;
    if (before) b.dir.Write("data/chatstat.dat", before);
    b.Key("C");
    EXPECT_THROW(InitialiseModem(b.node), RestartNode);
    EXPECT_EQ(b.dir.Read("data/chatstat.dat"),
              before && std::string(before) == "Yes\r\n" ? "No\r\n" : "Yes\r\n");
  }
  {
    // The system log is shown on the console; leaving it goes back to the waiting.
    ModemBench b;
    // All three keys are queued in one step: S opens the log, the first Escape leaves it and the
    // second ends the wait.
    b.Then([&b] {
      b.console.Press("S");
      b.console.Press(kEsc);
      b.console.Press(kEsc);
    });
    EXPECT_THROW(InitialiseModem(b.node), QuitProgram);
    EXPECT_EQ(b.CountSent("ATA\r"), 0);
    EXPECT_EQ(b.CountSent("ATE0V0\r"), 1);
  }
}

TEST(ConsoleTest, EventTimeRunsTheEventOncePerMinuteEvenWithAKeyWaiting) {
  ModemBench b;
  // The script appends, so each run leaves a line of its own and a second run would show.
  b.dir.Write("bin/EVENT", "#!/bin/sh\necho ran >> event.out\n");
  ASSERT_EQ(chmod((b.dir.path() + "/bin/EVENT").c_str(), 0755), 0);
  b.clock.time = "04:00:10";
  // Pressed before the wait begins, so the event has to win over a key that would otherwise answer
  // the phone.
  b.console.Press("a");
  EXPECT_THROW(InitialiseModem(b.node), RestartNode);
  EXPECT_EQ(b.dir.Read("event.out"), "ran\n");
  EXPECT_EQ(b.Row(1), "<] Exiting To Run External Event [04:00:10] [>");
  EXPECT_EQ(b.CountSent("ATA\r"), 0);

  // Back within the same minute: the event has run, the waiting goes on.
  b.clock.time = "04:00:40";
  // The "a" was never consumed; left in place it would be taken as Answer in the second wait.
  b.console.keys.clear();
  b.Key(kEsc);
  EXPECT_THROW(InitialiseModem(b.node), QuitProgram);
  EXPECT_EQ(b.dir.Read("event.out"), "ran\n");
}

}  // namespace
}  // namespace tolvan::test

/*
 * Checks the ways a call ends: lost carrier, a hang-up and a termination by the board. Each of
 * them leaves by throwing CallOver, so the tests catch it and then look at what remains: bytes
 * sent to the modem, the log, the node file and the saved caller record. The fixture prepares a
 * call that is online with a loaded user, and its save hook copies the last call date where a test
 * can see it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/test_node.h"
#include "io/input.h"
#include "node/node_files.h"

namespace tolvan::test {
namespace {

const std::string kRule(8, '\xc4');

struct CallEnd : ::testing::Test {
  CallEnd() {
    t.node.log.Open(t.dir.path() + "/node1.log");
    t.node.call.online = true;
    t.node.call.userLoaded = true;
    // The date is copied at the moment of saving, so a test also sees that it was set before the
    // hook ran. It stays empty when the hook is not called.
    t.node.hooks.saveExtension = [this](Node& n) { savedDate = n.ext.lastCallDate; };
    // The tests look only at whether this file is still there after the call.
    t.dir.Write("node1.dat", "Ann\r\n2400\r\nTown\r\nCOM1\r\n");
    t.dir.Write("TEXT/TIMEDOUT.ASC", "timed out");
    t.dir.Write("TEXT/KICKOFF.ASC", "kicked off");
  }
  std::string Log() const { return t.dir.Read("node1.log"); }
  bool NodeFileThere() const { return std::filesystem::exists(t.dir.path() + "/node1.dat"); }

  TestNode t;
  std::string savedDate;
};

TEST_F(CallEnd, CarrierLossHangsUpWithoutSending) {
  t.line.carrier = false;
  EXPECT_THROW(ReadKey(t.node), CallOver);
  EXPECT_EQ(t.Sent(), "");
  EXPECT_EQ(t.clock.pausedMs, 0);  // no modem escape in a call that is local now
  EXPECT_EQ(Log(), "[***] Carrier Has Been Lost! [***]\r\n[" + kRule +
                       "> Call Ended At 12:00:00 - 12-22-2026 <" + kRule + "]\r\n");
  std::string local = t.Local();
  EXPECT_NE(local.find("[***] Carrier Has Been Lost! [***]\nRecycling System..."),
            std::string::npos);
  EXPECT_EQ(t.node.call.activity, "Hangup");
  EXPECT_EQ(savedDate, "12-22-2026");
  EXPECT_FALSE(NodeFileThere());
  EXPECT_FALSE(t.node.log.IsOpen());
}

TEST_F(CallEnd, HangUpDisconnectsTheModem) {
  // These two settings are what should come back in the exception: "Yes" as exitProgram, the due
  // event as runEvent.
  t.node.config.exitAfterCall = "Yes";
  t.node.call.eventDue = true;
  try {
    HangUp(t.node);
    FAIL() << "HangUp returned";
  } catch (const CallOver& over) {
    EXPECT_TRUE(over.exitProgram);
    EXPECT_TRUE(over.runEvent);
  }
  // The literal is split because a hex escape takes in every hex digit that follows: written in
  // one piece, the A of ATH0 would become part of the last \x01.
  EXPECT_EQ(t.Sent(),
            "\x01\x01\x01"
            "ATH0\r");
  EXPECT_EQ(t.clock.pausedMs, 6000);
  EXPECT_FALSE(NodeFileThere());
}

TEST_F(CallEnd, TerminateCallShowsTheScreenForWhy) {
  struct Case {
    bool kicked;
    std::string screen;
  };
  // Both cases run on the same node. Sent() empties the line's record, so the second comparison
  // does not see the first case's bytes.
  for (const Case& c : {Case{false, "timed out"}, Case{true, "kicked off"}}) {
    t.node.call.kicked = c.kicked;
    try {
      TerminateCall(t.node);
      FAIL() << "TerminateCall returned";
    } catch (const CallOver& over) {
      EXPECT_FALSE(over.exitProgram);
      EXPECT_FALSE(over.runEvent);
    }
    EXPECT_EQ(t.Sent(), c.screen +
                            "\x01\x01\x01"
                            "ATH0\r");
    EXPECT_EQ(t.node.call.activity, "Termination");
    EXPECT_EQ(savedDate, "12-22-2026");
  }
  EXPECT_NE(Log().find("---------> Caller Terminated At 12:00:00 <---------\r\n"),
            std::string::npos);
  EXPECT_FALSE(NodeFileThere());  // who's online must not show a caller timed out or kicked
}

// With noHangUp set, TerminateCall sends its screen but no modem command and leaves the log open.
// The HangUp after it sends nothing either, yet it does close the log.
TEST_F(CallEnd, NoHangUpKeepsTheModemConnected) {
  t.node.call.noHangUp = true;
  EXPECT_THROW(TerminateCall(t.node), CallOver);
  EXPECT_EQ(t.Sent(), "timed out");
  EXPECT_TRUE(t.node.log.IsOpen());
  EXPECT_THROW(HangUp(t.node), CallOver);
  EXPECT_EQ(t.Sent(), "");
  EXPECT_FALSE(t.node.log.IsOpen());
}

TEST_F(CallEnd, NoCallerRecordNoSave) {
  t.node.call.userLoaded = false;
  EXPECT_THROW(HangUp(t.node), CallOver);
  EXPECT_EQ(savedDate, "");
}

TEST_F(CallEnd, LogoffEventRunsTheSysopsProgram) {
  // The marker's path is absolute, so the check does not depend on the directory the script is run
  // in.
  std::string marker = t.dir.path() + "/logoff.ran";
  std::string script = t.dir.Write("bin/LOGOFF", "#!/bin/sh\necho ran > '" + marker + "'\n");
  // A file written by the helper is not executable by itself, and the script has to be started as
  // a program.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  t.node.config.logoffEvent = "Yes";
  EXPECT_THROW(HangUp(t.node), CallOver);
  EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace tolvan::test

/*
 * Follows the daily event from the warning to the restart. EventShutdown ends a running call with
 * CallOver and runEvent set, RunDailyEvent runs the board's program and throws RestartNode, and
 * DailyEventDue decides by the clock whether it is time. The fake clock is set by hand, so no test
 * waits for a real minute.
 */
#include "io/daily_event.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

TEST(DailyEventTest, ShutdownWarnsTheCallerAndEndsTheCallForTheEvent) {
  for (bool local : {false, true}) {
    TestNode t;
    t.node.log.Open(t.dir.path() + "/node1.log");
    t.node.call.online = true;
    t.node.call.localMode = local;
    try {
      EventShutdown(t.node);
      ADD_FAILURE() << "returned";
    } catch (const CallOver& over) {
      EXPECT_TRUE(over.runEvent);
    }
    EXPECT_TRUE(t.node.call.eventDue);
    const std::string sent = t.Sent();
    // Both sides are booleans: the two bells must be sent to a remote caller and must not be sent
    // in a local call.
    EXPECT_EQ(sent.find("\a\a") != std::string::npos, !local);
    EXPECT_NE(t.Local().find("[System Going Down For Daily Event! Please Call Later...]"),
              std::string::npos);
    EXPECT_NE(t.dir.Read("node1.log").find("[>>>] System Going Down For Daily Event! [<<<]\r\n"),
              std::string::npos);
  }
}

TEST(DailyEventTest, RunsTheEventProgramThenRestarts) {
  // Without the program the same screen and the same restart are expected.
  for (bool present : {true, false}) {
    TestNode t;
    if (present) {
      // The output name is relative, so finding it below the board directory shows that the script
      // ran with that directory as its working directory.
      t.dir.Write("bin/EVENT", "#!/bin/sh\npwd > event.out\n");
      ASSERT_EQ(chmod((t.dir.path() + "/bin/EVENT").c_str(), 0755), 0);
    }
    t.clock.time = "04:00:05";
    EXPECT_THROW(RunDailyEvent(t.node), RestartNode);
    EXPECT_EQ(t.console.screen.RowText(1), "<] Exiting To Run External Event [04:00:05] [>");
    EXPECT_EQ(t.console.screen.At(1, 1).fg, 15);
    EXPECT_EQ(t.Sent(), "");  // the local screen only
    if (present) {
      EXPECT_FALSE(t.dir.Read("event.out").empty());
    }
  }
}

TEST(DailyEventTest, DueAtTheEventMinuteOncePerDay) {
  TestNode t;
  t.node.config.eventTime = "02:00";
  struct Step {
    const char* date;
    const char* time;
    bool due;
  };
  // The whole minute counts: 02:00:00 and 02:00:59 are due, a second before or after is not.
  const Step steps[] = {{"12-22-2026", "01:59:59", false},
                        {"12-22-2026", "02:00:00", true},
                        {"12-22-2026", "02:00:59", true},
                        {"12-22-2026", "02:01:00", false}};
  for (const Step& s : steps) {
    t.clock.date = s.date;
    t.clock.time = s.time;
    EXPECT_EQ(DailyEventDue(t.node), s.due) << s.time;
  }
  t.clock.time = "02:00:30";
  EXPECT_THROW(RunDailyEvent(t.node), RestartNode);
  EXPECT_FALSE(DailyEventDue(t.node));  // started in this minute already
  // The time is still 02:00:30, so the new date alone makes the event due again.
  t.clock.date = "12-23-2026";
  EXPECT_TRUE(DailyEventDue(t.node));
}

}  // namespace
}  // namespace tolvan::test

/*
 * Checks the ring-back rule of InitialiseModem: the number of RINGs before the line falls silent
 * decides whether the next call is answered, the modem is set up again or the node pauses and
 * restarts. ATE0V0 opens each setup, so its count tells how often the dialog started over, and the
 * count of ATA tells whether a call was answered.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "modem/wait_for_call.h"
#include "modem_bench.h"

namespace tolvan::test {
namespace {

const std::string kEsc(1, keys::kEscape);

enum class Outcome { AnswersNextCall, Reinitialises, VoiceDelay };

// The first RING starts the rule; `rings` counts every RING before the silence.
TEST(RingBackTest, RingsBeforeTheSilenceDecide) {
  struct Case {
    int kind;
    int rings;
    Outcome outcome;
  };
  const Case cases[] = {
      {1, 1, Outcome::AnswersNextCall}, {1, 2, Outcome::VoiceDelay},
      {1, 3, Outcome::Reinitialises},   {2, 2, Outcome::AnswersNextCall},
      {2, 1, Outcome::Reinitialises},   {2, 3, Outcome::Reinitialises},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("RING" + std::to_string(c.kind) + " x" + std::to_string(c.rings));
    ModemBench b;
    b.node.commandLine.ringBackKind = c.kind;
    b.node.settings.ringBackMs = 1000;
    // At 100 ms a step the 1000 ms ring-back time passes in ten steps, without real waiting.
    b.clock.stepMs = 100;
    for (int i = 0; i < c.rings; ++i) b.Ring();
    b.Quiet(50);
    switch (c.outcome) {
      case Outcome::AnswersNextCall:
        b.Call("17\r");
        InitialiseModem(b.node);
        // Only the later call is answered; the ring that armed the rule is not.
        EXPECT_EQ(b.CountSent("ATA\r"), 1);
        EXPECT_EQ(b.CountSent("ATE0V0\r"), 2);
        // The permission covers one call and is used up by it.
        EXPECT_FALSE(b.node.ringBack.offNextCall);
        EXPECT_EQ(b.node.call.connectSpeed, "9600");
        break;
      case Outcome::Reinitialises:
        b.Key(kEsc);
        EXPECT_THROW(InitialiseModem(b.node), QuitProgram);
        EXPECT_EQ(b.CountSent("ATA\r"), 0);
        EXPECT_EQ(b.CountSent("ATE0V0\r"), 2);
        // The rule stays on, so later rings are judged by it again.
        EXPECT_TRUE(b.node.ringBack.on);
        break;
      case Outcome::VoiceDelay:
        EXPECT_THROW(InitialiseModem(b.node), RestartNode);
        EXPECT_EQ(b.CountSent("ATA\r"), 0);
        EXPECT_EQ(b.Row(1), "Delaying For [ 60 ] Seconds ...   60");
        // Setup takes 2000 ms and the delay 60000, so the clock must show 62000.
        EXPECT_EQ(b.clock.pausedMs, 4 * 500 + 60 * 1000);
        break;
    }
  }
}

TEST(RingBackTest, OkReplyOrEscapeReinitialise) {
  for (bool escape : {false, true}) {
    ModemBench b;
    b.node.commandLine.ringBackKind = 1;
    b.Ring();
    // The first Escape, or the reply 0, only breaks off the ring-back wait. The second Escape
    // reaches the ordinary wait and quits.
    if (escape)
      b.Key(kEsc);
    else
      b.Then([&] { b.line.Feed("0\r"); });
    b.Key(kEsc);
    EXPECT_THROW(InitialiseModem(b.node), QuitProgram);
    EXPECT_EQ(b.CountSent("ATE0V0\r"), 2);
    EXPECT_EQ(b.CountSent("ATA\r"), 0);
  }
}

}  // namespace
}  // namespace tolvan::test

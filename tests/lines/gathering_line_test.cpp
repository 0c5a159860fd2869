#include "lines/gathering_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "harness/fake_clock.h"
#include "harness/fake_line.h"
#include "os/failure.h"

namespace tolvan::test {
namespace {

constexpr GatherLimits kLimits{1000, 60000};

// The line as the node has it, open, with output held up to kLimits.
struct Gathered {
  Gathered() {
    line.open = true;
    gathered.SetLimits(kLimits);
  }
  FakeLine line;
  GatheringLine gathered{line};
};

// Looking at the line holds on; waiting, changing the line or pausing sends what is held.
TEST(GatheringLine, HoldsWritesUntilTheNodeWaitsOrChangesTheLine) {
  struct Case {
    const char* what;
    std::function<void(GatheringLine&, Clock&)> step;
  };
  const Case cases[] = {
      {"wait", [](GatheringLine& g, Clock&) { g.Wait(0, -1); }},
      {"flush", [](GatheringLine& g, Clock&) { g.Flush(); }},
      {"pause", [](GatheringLine&, Clock& clock) { clock.Pause(0); }},
      {"close", [](GatheringLine& g, Clock&) { g.Close(); }},
      {"open", [](GatheringLine& g, Clock&) { g.Open("COM1:9600"); }},
      {"transparent", [](GatheringLine& g, Clock&) { g.SetTransparent(true); }},
      {"charset", [](GatheringLine& g, Clock&) { g.SetUtf8(true); }},
      {"take a caller", [](GatheringLine& g, Clock&) { g.TakeCaller(); }},
      {"drop the caller", [](GatheringLine& g, Clock&) { g.DropCaller(); }},
  };
  for (const Case& c : cases) {
    Gathered t;
    FakeClock fake;
    FlushingClock clock(fake, t.gathered);
    t.line.Feed("k");
    t.gathered.Write("one ");
    EXPECT_TRUE(t.gathered.ByteWaiting());
    EXPECT_TRUE(t.gathered.Carrier());
    EXPECT_EQ(t.gathered.ReadByte(), 'k');
    t.gathered.Write("two");
    EXPECT_EQ(t.line.sent, "") << c.what;
    c.step(t.gathered, clock);
    EXPECT_EQ(t.line.sent, "one two") << c.what;
  }
}

TEST(GatheringLine, SendsAtTheSizeAndTheAgeLimit) {
  Gathered t;
  t.gathered.Write(std::string(999, 'a'));
  EXPECT_EQ(t.line.sent.size(), 0u);
  t.gathered.Write("bc");
  EXPECT_EQ(t.line.sent.size(), 1001u);  // in one piece

  t.gathered.SetLimits({1000, 20});
  t.gathered.Write("old");
  EXPECT_FALSE(t.gathered.ByteWaiting());
  EXPECT_EQ(t.line.TakeSent().size(), 1001u);
  usleep(30 * 1000);
  EXPECT_FALSE(t.gathered.ByteWaiting());
  EXPECT_EQ(t.line.TakeSent(), "old");
}

// A transfer's bytes, a closed port's writes and a line without limits are never held.
TEST(GatheringLine, SomeWritesGoOutAtOnce) {
  Gathered transfer;
  transfer.gathered.Write("text ");
  transfer.gathered.SetTransparent(true);
  transfer.gathered.Write("zmodem");
  EXPECT_EQ(transfer.line.sent, "text zmodem");
  transfer.gathered.SetTransparent(false);
  transfer.gathered.Write("held");
  EXPECT_EQ(transfer.line.sent, "text zmodem");

  Gathered closed;
  closed.line.open = false;
  closed.gathered.Write("at once");
  EXPECT_EQ(closed.line.sent, "at once");

  Gathered serial;
  serial.gathered.SetLimits({});
  serial.gathered.Write("at once");
  EXPECT_EQ(serial.line.sent, "at once");
}

class BrokenLine : public FakeLine {
 public:
  void Write(std::string_view) override { throw CarrierLost("gone"); }
};

// What is held when the caller has gone is dropped at a wait, without an error there; a
// write that fills the limit reports the failure to the writer, as an unheld write would.
TEST(GatheringLine, ACallerWhoHasGoneLosesWhatWasHeld) {
  BrokenLine line;
  line.open = true;
  GatheringLine gathered(line);
  gathered.SetLimits(kLimits);
  gathered.Write("lost");
  EXPECT_NO_THROW(gathered.Wait(0, -1));
  EXPECT_THROW(gathered.Write(std::string(1000, 'x')), CarrierLost);
  EXPECT_NO_THROW(gathered.Flush());
}

}  // namespace
}  // namespace tolvan::test

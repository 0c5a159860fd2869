#pragma once
// Output in few sends. What the node writes to the caller is held and goes out in one piece
// when the node next waits (for the caller, through the clock, for a program), changes the
// line (open, close, transparent, charset), or when what is held reaches a size limit or its
// oldest byte an age limit. Looking at the line without waiting (is a key waiting, is the
// carrier up) leaves it held, so a display that looks for a key before every piece it prints
// still sends a few large pieces, while the caller's keys are seen as soon as before.
#include <cstddef>
#include <string>

#include "lines/forwarding_line.h"
#include "os/clock.h"

namespace tolvan {

struct GatherLimits {
  size_t bytes = 0;  // what may be held; 0: every write goes out at once
  int ms = 0;        // how long the oldest held byte may wait
};

class GatheringLine : public ForwardingLine {
 public:
  explicit GatheringLine(Line& inner) : ForwardingLine(inner) {}
  ~GatheringLine() override;
  GatheringLine(const GatheringLine&) = delete;
  GatheringLine& operator=(const GatheringLine&) = delete;

  void SetLimits(GatherLimits limits);
  // Sends what is held. A caller who has gone or takes nothing loses it, as the line itself
  // drops a send it cannot make; the carrier test tells the node.
  void Flush() override;

  void Open(const std::string& settings) override;
  void Close() override;
  bool Carrier() override;
  bool ByteWaiting() override;
  void Write(std::string_view bytes) override;
  void Wait(int maxMs, int otherFd) override;
  void SetTransparent(bool on) override;
  void SetUtf8(bool on) override;
  void SetTextRelay(bool on) override;
  bool TakeCaller() override;
  // The last words of the call go out before the line drops.
  bool DropCaller() override;

 private:
  void FlushIfDue();
  void SendHeld();

  GatherLimits limits_;
  bool transparent_ = false;
  std::string held_;
  long long heldSinceMs_ = 0;
};

// The node's clock: what the line holds goes out before every pause, so that a pause (a
// modem guard time, a timed screen) comes after the text before it, as the caller sees it.
class FlushingClock : public Clock {
 public:
  FlushingClock(Clock& inner, Line& line) : inner_(inner), line_(line) {}
  std::string DateText() override { return inner_.DateText(); }
  std::string TimeText() override { return inner_.TimeText(); }
  void Pause(int ms) override;
  int64_t NowMs() override { return inner_.NowMs(); }

 private:
  Clock& inner_;
  Line& line_;
};

}  // namespace tolvan

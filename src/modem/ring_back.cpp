#include "modem/ring_back.h"

#include <string>

#include "console/console.h"

namespace tolvan {

namespace {

constexpr int kVoiceDelaySeconds = 60;
constexpr int kCountRow = 1;
constexpr int kCountColumn = 34;

// Rings after the first and what they mean: the caller rang as agreed and hung up.
bool RangAsAgreed(const RingBack& rb) {
  return (rb.kind == 1 && rb.extraRings == 0) || (rb.kind == 2 && rb.extraRings == 1);
}

bool IsVoiceCall(const RingBack& rb) {
  return rb.kind == 1 && rb.extraRings == 1;
}

// Someone let it ring twice under RING1: a person, not a caller who rings back. Give them a
// minute to hang up before the node listens again.
[[noreturn]] void DelayForVoiceCall(Node& node) {
  ScreenModel& screen = node.screen();
  screen.SetForeground(7);
  screen.SetBackground(0);
  screen.Clear();
  screen.Write("Delaying For [");
  screen.SetForeground(14);
  screen.Write(" " + std::to_string(kVoiceDelaySeconds) + " ");
  screen.SetForeground(7);
  screen.Write("] Seconds ...");
  for (int second = 1; second <= kVoiceDelaySeconds; ++second) {
    screen.MoveTo(kCountRow, kCountColumn);
    screen.Write(" " + std::to_string(second) + " ");
    node.console.Refresh();
    node.clock.Pause(1000);
  }
  throw RestartNode{};
}

}  // namespace

AnswerOutcome RingBackRule(Node& node) {
  RingBack& rb = node.ringBack;
  rb.extraRings = 0;
  int64_t quietSince = node.clock.NowMs();
  for (;;) {
    if (node.line.ByteWaiting()) {
      int byte = node.line.ReadByte();
      while (node.line.ByteWaiting() && node.line.ReadByte() >= 0) {
      }
      if (byte == '0') return AnswerOutcome::Reinitialise;
      if (byte == '2') ++rb.extraRings;
      quietSince = node.clock.NowMs();
      continue;
    }
    if (node.console.ReadKey() == std::string(1, keys::kEscape)) return AnswerOutcome::Reinitialise;
    if (node.clock.NowMs() - quietSince >= node.settings.ringBackMs) break;
    node.console.Refresh();
    node.line.Wait(node.settings.pollMs, node.console.InputFd());
  }
  if (RangAsAgreed(rb)) {
    rb.offNextCall = true;
    return AnswerOutcome::Reinitialise;
  }
  if (IsVoiceCall(rb)) DelayForVoiceCall(node);
  return AnswerOutcome::Reinitialise;
}

}  // namespace tolvan

#include "lines/gathering_line.h"

#include "os/failure.h"
#include "os/socket_util.h"

namespace tolvan {

GatheringLine::~GatheringLine() {
  try {
    Flush();
  } catch (...) {
  }
}

void GatheringLine::SetLimits(GatherLimits limits) {
  Flush();
  limits_ = limits;
}

// Errors reach the writer, as an unheld write's would.
void GatheringLine::SendHeld() {
  if (held_.empty()) return;
  std::string out;
  out.swap(held_);
  inner_.Write(out);
}

void GatheringLine::Flush() {
  try {
    SendHeld();
    inner_.Flush();
  } catch (const DeviceTimeout&) {
  } catch (const CarrierLost&) {
  }
}

void GatheringLine::FlushIfDue() {
  if (!held_.empty() && MonotonicMs() - heldSinceMs_ >= limits_.ms) Flush();
}

// A transfer's bytes, and writes to a closed port, are not held: a protocol times its own
// packets, and a closed port fails at once.
void GatheringLine::Write(std::string_view bytes) {
  if (limits_.bytes == 0 || transparent_ || !inner_.IsOpen()) {
    SendHeld();
    inner_.Write(bytes);
    return;
  }
  const long long now = MonotonicMs();
  if (held_.empty()) heldSinceMs_ = now;
  held_.append(bytes);
  if (held_.size() >= limits_.bytes || now - heldSinceMs_ >= limits_.ms) SendHeld();
}

bool GatheringLine::Carrier() {
  FlushIfDue();
  return inner_.Carrier();
}

bool GatheringLine::ByteWaiting() {
  FlushIfDue();
  return inner_.ByteWaiting();
}

void GatheringLine::Wait(int maxMs, int otherFd) {
  Flush();
  inner_.Wait(maxMs, otherFd);
}

void GatheringLine::Open(const std::string& settings) {
  Flush();
  inner_.Open(settings);
}

void GatheringLine::Close() {
  Flush();
  inner_.Close();
}

void GatheringLine::SetTransparent(bool on) {
  Flush();
  transparent_ = on;
  inner_.SetTransparent(on);
}

// What is held was written for the charset in force when it was written.
void GatheringLine::SetUtf8(bool on) {
  Flush();
  inner_.SetUtf8(on);
}

void GatheringLine::SetTextRelay(bool on) {
  Flush();
  inner_.SetTextRelay(on);
}

bool GatheringLine::TakeCaller() {
  Flush();
  return inner_.TakeCaller();
}

bool GatheringLine::DropCaller() {
  Flush();
  return inner_.DropCaller();
}

void FlushingClock::Pause(int ms) {
  line_.Flush();
  inner_.Pause(ms);
}

}  // namespace tolvan

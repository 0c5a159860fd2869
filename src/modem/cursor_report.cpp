/*
 * Picks a cursor report out of the bytes arriving on the line. The parser is a state machine fed
 * one byte at a time, so a report may come in pieces; the waiting loop feeds it and sleeps between
 * bursts.
 */
#include "modem/cursor_report.h"

namespace tolvan {

namespace {
constexpr uint8_t kEscape = 27;
constexpr int kMaxDigits = 4;  // no screen has 10000 rows or columns
}  // namespace

bool CursorReportParser::Feed(uint8_t byte) {
  // An ESC restarts the match in whatever state it comes, so a report right after a broken one is
  // still found.
  if (byte == kEscape) {
    state_ = State::Escape;
    return false;
  }
  const bool digit = byte >= '0' && byte <= '9';
  switch (state_) {
    case State::Idle:
      return false;
    case State::Escape:
      state_ = byte == '[' ? State::Row : State::Idle;
      report_ = {};
      digits_ = 0;
      return false;
    case State::Row:
      // A fifth digit falls through to the last branch and drops the sequence, which keeps the
      // value at 9999 or less.
      if (digit && digits_ < kMaxDigits) {
        report_.row = report_.row * 10 + (byte - '0');
        ++digits_;
      } else if (byte == ';' && digits_ > 0) {
        state_ = State::Column;
        digits_ = 0;
      } else {
        state_ = State::Idle;
      }
      return false;
    case State::Column:
      if (digit && digits_ < kMaxDigits) {
        report_.column = report_.column * 10 + (byte - '0');
        ++digits_;
        return false;
      }
      state_ = State::Idle;
      return byte == 'R' && digits_ > 0;
  }
  return false;
}

bool AwaitCursorReport(Node& node, int64_t deadline, CursorReport& report, bool* entered) {
  CursorReportParser parser;
  auto take = [&] {
    int c = node.line.ReadByte();
    if (c == '\r' && entered) *entered = true;
    return c;
  };
  for (;;) {
    while (node.line.ByteWaiting()) {
      int c = take();
      if (c >= 0 && parser.Feed(static_cast<uint8_t>(c))) {
        report = parser.Report();
        while (node.line.ByteWaiting()) take();
        return true;
      }
    }
    const int64_t left = deadline - node.clock.NowMs();
    // Checked only once the waiting bytes are used up, so a report already received counts even
    // after the deadline.
    if (left <= 0 || !node.line.Carrier()) return false;
    node.line.Wait(static_cast<int>(left), -1);
  }
}

}  // namespace tolvan

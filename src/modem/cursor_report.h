#pragma once
// The terminal's answer to the cursor-position request ESC [ 6 n, as the detection waits for
// it: only a complete ESC [ row ; col R counts; every other byte that comes meanwhile (keys
// the caller types, a TVX answer, line noise) is dropped.
#include <cstdint>

#include "node/node.h"

namespace tolvan {

struct CursorReport {
  int row = 0;
  int column = 0;
};

class CursorReportParser {
 public:
  // Takes one byte; true when it completes a report, which Report() then holds.
  bool Feed(uint8_t byte);
  const CursorReport& Report() const { return report_; }

 private:
  enum class State { Idle, Escape, Row, Column };
  State state_ = State::Idle;
  int digits_ = 0;
  CursorReport report_;
};

// Reads the line until a report completes (true, in `report`) or `deadline`
// (node.clock.NowMs) passes. Bytes already waiting behind the report are dropped too; an
// Enter among them sets `*entered` when it is given.
bool AwaitCursorReport(Node& node, int64_t deadline, CursorReport& report,
                       bool* entered = nullptr);

}  // namespace tolvan

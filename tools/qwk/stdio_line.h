#pragma once
// The caller's line as a program on it sees it: standard input and output, which the node
// connects to the caller (a relayed socket or the serial device). The end of input, a
// failed write or a caller silent for too long ends the program's use of the line with
// LineGone, so nothing after it waits for a caller who is not there.
#include <cstdint>
#include <string>

#include "lines/line.h"

namespace tolvan::qwk {

struct LineGone {};

class StdioLine : public Line {
 public:
  StdioLine(int inFd, int outFd, int idleSeconds);

  void Open(const std::string&) override {}
  void Close() override {}
  bool IsOpen() const override { return true; }
  bool Carrier() override { return !gone_; }
  bool ByteWaiting() override;
  int ReadByte() override;
  void Write(std::string_view bytes) override;
  void Wait(int maxMs, int otherFd) override;
  void SetTransparent(bool) override {}

  // Drops what the caller sends until the line has been quiet for `quietMs` (at most
  // `maxMs`): before a transfer program reads the line itself, so that the end of an earlier
  // transfer ("OO" after a Zmodem session) or stray keys do not reach it.
  void DropWaiting(int quietMs, int maxMs);
  int InFd() const { return in_; }
  int OutFd() const { return out_; }

 private:
  void Fill(int waitMs);
  int in_, out_;
  int64_t idleMs_;
  int64_t lastInputMs_;
  bool gone_ = false;
  std::string buffer_;
};

// Set by the hang-up and termination signals: the node is ending the program.
bool HangUpSignalled();
void CatchHangUp();

}  // namespace tolvan::qwk

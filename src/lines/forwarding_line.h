#pragma once
// A line in front of another line (the charset translation, the output gathering): every
// operation goes on to the line behind it unless the wrapper changes that operation. The
// wrappers derive from this one class, so an operation of the line reaches the real line
// through all of them (a hang-up that stopped at a wrapper fell back to the modem's escape).
#include <string>
#include <string_view>

#include "lines/line.h"

namespace tolvan {

class ForwardingLine : public Line {
 public:
  explicit ForwardingLine(Line& inner) : inner_(inner) {}

  void Open(const std::string& settings) override { inner_.Open(settings); }
  void Close() override { inner_.Close(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  bool Carrier() override { return inner_.Carrier(); }
  bool ByteWaiting() override { return inner_.ByteWaiting(); }
  int ReadByte() override { return inner_.ReadByte(); }
  void Write(std::string_view bytes) override { inner_.Write(bytes); }
  void Flush() override { inner_.Flush(); }
  void Wait(int maxMs, int otherFd) override { inner_.Wait(maxMs, otherFd); }
  void SetTransparent(bool on) override { inner_.SetTransparent(on); }
  int DeviceFd() const override { return inner_.DeviceFd(); }
  LinePeer Peer() const override { return inner_.Peer(); }
  void SetUtf8(bool on) override { inner_.SetUtf8(on); }
  bool Utf8() const override { return inner_.Utf8(); }
  void SetTextRelay(bool on) override { inner_.SetTextRelay(on); }
  bool CallersArrive() const override { return inner_.CallersArrive(); }
  bool TakeCaller() override { return inner_.TakeCaller(); }
  bool DropCaller() override { return inner_.DropCaller(); }
  bool Reachable() const override { return inner_.Reachable(); }
  std::string DevicePath() const override { return inner_.DevicePath(); }

 protected:
  Line& inner_;
};

}  // namespace tolvan

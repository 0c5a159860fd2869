#pragma once
// A real serial port with a Hayes modem behind it: termios raw 8N1 with CTS flow control,
// the speed taken from the port text, Data Carrier Detect from the modem status lines.
#include <string>
#include <string_view>

#include "lines/line.h"

namespace tolvan {

// The termios speed constant for the speed in a port text such as
// "COM1:2400,n,8,1,ds,cs3000". Throws std::invalid_argument for a missing or unsupported one.
unsigned SerialSpeed(const std::string& settings);

class SerialLine : public Line {
 public:
  SerialLine(std::string device, const LineOptions& options);
  ~SerialLine() override;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  void Open(const std::string& settings) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  bool Carrier() override;
  bool ByteWaiting() override;
  int ReadByte() override;
  void Write(std::string_view bytes) override;
  void Wait(int maxMs, int otherFd) override;
  void SetTransparent(bool) override {}
  int DeviceFd() const override { return fd_; }
  std::string DevicePath() const override { return device_; }
  LinePeer Peer() const override {
    LinePeer peer;
    peer.address = device_;
    peer.lineKind = "serial";
    return peer;
  }

 private:
  void Configure(unsigned speed);
  void Fill();

  std::string device_;
  int writeTimeoutMs_;
  int fd_ = -1;
  bool hungUp_ = false;  // the device reported a hang-up (a pty whose other end closed)
  std::string input_;
  size_t head_ = 0;
};

}  // namespace tolvan

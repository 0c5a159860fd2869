#include "lines/serial_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "lines/line.h"
#include "lines/virtual_modem.h"
#include "os/failure.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

// A pseudo-terminal standing in for the serial device; the test holds the modem's end.
struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0)
      throw std::runtime_error("no pseudo-terminal");
    device = ptsname(master);
  }
  ~Pty() {
    if (master >= 0) close(master);
  }
  std::string Read(int ms = 500) {
    std::string got;
    pollfd p{master, POLLIN, 0};
    char buffer[256];
    while (poll(&p, 1, ms) > 0) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
      ms = 50;
    }
    return got;
  }
  int master;
  std::string device;
};

TEST(SerialLine, SpeedComesFromThePortText) {
  const std::pair<const char*, unsigned> good[] = {
      {"COM1:300,n,8,1,ds,cs3000", B300},       {"COM2:2400,n,8,1,ds,cs3000", B2400},
      {"COM1:9600,n,8,1,ds,cs3000", B9600},     {"COM1:19200", B19200},
      {"COM1:115200,n,8,1,ds,cs3000", B115200},
  };
  for (const auto& [text, speed] : good) EXPECT_EQ(SerialSpeed(text), speed) << text;
  for (const char* bad : {"COM1", "COM1:,n,8,1", "COM1:2401,n,8,1", "COM1:fast", "COM1:230400"})
    EXPECT_THROW(SerialSpeed(bad), std::invalid_argument) << bad;
}

TEST(SerialLine, OpensRaw8N1WithFlowControlAndReopensAtAnotherSpeed) {
  Pty pty;
  SerialLine line(pty.device, LineOptions{});
  line.Open("COM1:2400,n,8,1,ds,cs3000");
  ASSERT_TRUE(line.IsOpen());
  termios t{};
  ASSERT_EQ(tcgetattr(line.DeviceFd(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B2400);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | HUPCL),
            static_cast<tcflag_t>(CS8 | CRTSCTS | CLOCAL));
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  line.Open("COM1:9600,n,8,1,ds,cs3000");
  ASSERT_EQ(tcgetattr(line.DeviceFd(), &t), 0);
  EXPECT_EQ(cfgetispeed(&t), B9600);
  line.Close();
  EXPECT_FALSE(line.IsOpen());
  EXPECT_EQ(line.DeviceFd(), -1);
}

TEST(SerialLine, BytesPassUnchangedBothWays) {
  Pty pty;
  SerialLine line(pty.device, LineOptions{});
  line.Open("COM1:2400,n,8,1,ds,cs3000");
  EXPECT_TRUE(line.Carrier());  // a pty has no modem lines: the carrier counts as present
  EXPECT_FALSE(line.ByteWaiting());
  line.Write("ATA\r\n\xff\x01");
  EXPECT_EQ(pty.Read(), "ATA\r\n\xff\x01");
  ASSERT_EQ(write(pty.master, "17\r\xff\n", 5), 5);
  std::string got;
  for (int i = 0; i < 20 && got.size() < 5; ++i) {
    line.Wait(100, -1);
    while (line.ByteWaiting()) got += static_cast<char>(line.ReadByte());
  }
  EXPECT_EQ(got, "17\r\xff\n");
  EXPECT_EQ(line.ReadByte(), -1);
}

TEST(SerialLine, TheOtherEndClosingIsCarrierLossAndWaitsStillBlock) {
  Pty pty;
  SerialLine line(pty.device, LineOptions{});
  line.Open("COM1:2400,n,8,1,ds,cs3000");
  close(pty.master);
  pty.master = -1;
  line.Wait(100, -1);
  line.ByteWaiting();
  EXPECT_FALSE(line.Carrier());
  EXPECT_THROW(line.Write("x"), CarrierLost);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  long long start = MonotonicMs();
  line.Wait(100, pipeFds[0]);
  EXPECT_GE(MonotonicMs() - start, 90);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST(SerialLine, AMissingDeviceIsAClearError) {
  SerialLine line("/dev/no-such-tty", LineOptions{});
  try {
    line.Open("COM1:2400,n,8,1,ds,cs3000");
    FAIL() << "opened a missing device";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("/dev/no-such-tty"), std::string::npos);
  }
  EXPECT_FALSE(line.IsOpen());
}

TEST(MakeLine, PortMapValuesNameTheirBackends) {
  LineOptions options;
  EXPECT_NE(dynamic_cast<VirtualModem*>(MakeLine("telnet:127.0.0.1:2323", options).get()), nullptr);
  EXPECT_NE(dynamic_cast<VirtualModem*>(MakeLine("raw:0.0.0.0:23", options).get()), nullptr);
  EXPECT_NE(dynamic_cast<SerialLine*>(MakeLine("/dev/ttyS0", options).get()), nullptr);
  for (const char* bad : {"", "COM1", "telnet:", "telnet:127.0.0.1", "telnet:127.0.0.1:0",
                          "raw:host:99999", "ssh:127.0.0.1", "ssh:", "ttyS0"})
    EXPECT_THROW(MakeLine(bad, options), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace tolvan::test

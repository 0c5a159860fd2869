/*
 * Checks which entries of a port map NetworkLines picks and how OtherWaysToCall words them for a
 * caller.
 */
#include "broker/broker_lines.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

TEST(BrokerLines, EachNetworkLineOnceAndNoSerialDevice) {
  SystemSettings settings;
  // Seven entries give four lines: COM2 repeats COM1, and the serial device and the modem are left
  // out.
  settings.portMap = {{"COM1", "telnet:127.0.0.1:2323"}, {"COM2", "telnet:127.0.0.1:2323"},
                      {"COM3", "/dev/ttyS0"},            {"COM4", "ssh:0.0.0.0:2222"},
                      {"COM5", "web:[::1]:8023"},        {"COM6", "raw:127.0.0.1:2424"},
                      {"COM7", "modem:x"}};
  std::vector<BrokerLine> lines = NetworkLines(settings);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].value, "telnet:127.0.0.1:2323");
  EXPECT_EQ(lines[0].kind, "telnet");
  EXPECT_EQ(lines[0].address, "127.0.0.1:2323");
  EXPECT_EQ(lines[1].kind, "ssh");
  EXPECT_EQ(lines[2].kind, "web");
  EXPECT_EQ(lines[2].address, "[::1]:8023");
  EXPECT_EQ(lines[3].kind, "raw");
  // Just the telnet and ssh lines are offered here, not web or raw.
  EXPECT_EQ(OtherWaysToCall(settings), "telnet 127.0.0.1 2323  or  ssh -p 2222 guest@0.0.0.0");
}

}  // namespace
}  // namespace tolvan

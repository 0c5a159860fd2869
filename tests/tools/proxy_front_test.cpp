#include "broker/proxy_front.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tolvan {
namespace {

TEST(ProxyFront, ProxyFromNamesTheProxiesOfNetworkLinesOnly) {
  SystemSettings settings;
  settings.portMap = {{"COM1", "telnet:127.0.0.1:2323"}, {"COM2", "telnet:127.0.0.1:2323"},
                      {"COM3", "/dev/ttyS0"},            {"COM5", "web:127.0.0.1:8023"}};
  settings.proxyFrom = "com2=127.0.0.1,::ffff:10.0.0.5  COM5=::1,nowhere COM3=127.0.0.1 COM9=1.2.3.4 COM1";
  std::vector<std::string> problems;
  const ProxyFronts fronts = ReadProxyFronts(settings, problems);
  EXPECT_EQ(fronts, (ProxyFronts{{"telnet:127.0.0.1:2323", {"127.0.0.1", "10.0.0.5"}},
                                 {"web:127.0.0.1:8023", {"::1"}}}));
  EXPECT_EQ(problems.size(), 4u);  // nowhere, COM3 (serial), COM9 (unmapped), COM1 (no '=')
  EXPECT_TRUE(FromProxy(fronts, "telnet:127.0.0.1:2323", "10.0.0.5"));
  EXPECT_FALSE(FromProxy(fronts, "telnet:127.0.0.1:2323", "::1"));
  EXPECT_FALSE(FromProxy(fronts, "raw:127.0.0.1:2424", "127.0.0.1"));
}

// The header may come in pieces; the caller's bytes after it are left for the next reader.
TEST(ProxyFront, TheHeaderIsReadOffWithoutAByteOfTheCallers) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  std::string got;
  EXPECT_EQ(ReadProxyHeader(pair[0], got).state, ProxyHeader::Incomplete);  // nothing yet
  ASSERT_EQ(write(pair[1], "PROXY TCP4 192.0", 16), 16);
  EXPECT_EQ(ReadProxyHeader(pair[0], got).state, ProxyHeader::Incomplete);
  const std::string rest = ".2.7 127.0.0.1 1 2\r\nSSH-2.0-x\r\n";
  ASSERT_EQ(write(pair[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  const ProxyHeader header = ReadProxyHeader(pair[0], got);
  EXPECT_EQ(header.state, ProxyHeader::Complete);
  EXPECT_EQ(header.caller, "192.0.2.7");
  char after[64] = {};
  EXPECT_EQ(read(pair[0], after, sizeof after), 11);
  EXPECT_STREQ(after, "SSH-2.0-x\r\n");

  // A proxy that hangs up without a header is no caller.
  got.clear();
  close(pair[1]);
  EXPECT_EQ(ReadProxyHeader(pair[0], got).state, ProxyHeader::Invalid);
  close(pair[0]);
}

}  // namespace
}  // namespace tolvan

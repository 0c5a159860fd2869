#include "broker/proxy_header.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvan {
namespace {

const std::string kSignature("\r\n\r\n\0\r\nQUIT\n", 12);

// A version 2 header: command byte, family byte, then `body` (addresses, ports, fields).
std::string V2(unsigned char command, unsigned char family, const std::string& body) {
  std::string header = kSignature;
  header += static_cast<char>(command);
  header += static_cast<char>(family);
  header += static_cast<char>(body.size() >> 8);
  header += static_cast<char>(body.size() & 0xFF);
  return header + body;
}

const std::string kV4Body("\xC0\x00\x02\x07" "\x7F\x00\x00\x01" "\xD2\x04" "\x09\x11", 12);
const std::string kV6Body = std::string("\x20\x01\x0d\xb8", 4) + std::string(11, '\0') + "\x01" +
                            std::string(15, '\0') + "\x01" + std::string("\xD2\x04\x09\x11", 4);

TEST(ProxyHeader, WholeHeadersNameTheCallerAndEndWhereTheCallersBytesStart) {
  struct Case {
    std::string header;
    std::string caller;
  } cases[] = {
      {"PROXY TCP4 192.0.2.7 127.0.0.1 53412 2323\r\n", "192.0.2.7"},
      {"PROXY TCP6 2001:db8::1 ::1 53412 2323\r\n", "2001:db8::1"},
      {"PROXY TCP6 ::ffff:192.0.2.7 ::1 1 2\r\n", "192.0.2.7"},  // as the broker writes it
      {"PROXY UNKNOWN\r\n", ""},
      {"PROXY UNKNOWN ffff::1 ffff::2 1 2\r\n", ""},
      {V2(0x21, 0x11, kV4Body), "192.0.2.7"},
      {V2(0x21, 0x21, kV6Body), "2001:db8::1"},
      {V2(0x21, 0x11, kV4Body + std::string("\x04\x00\x02" "ab", 5)), "192.0.2.7"},  // a field
      {V2(0x20, 0x00, ""), ""},  // LOCAL: the proxy's own check
      {V2(0x21, 0x31, std::string(216, 'u')), ""},  // a Unix socket names no address
  };
  for (const Case& c : cases) {
    const ProxyHeader header = ParseProxyHeader(c.header + "\xFF\xFD\x18 hello");
    EXPECT_EQ(header.state, ProxyHeader::Complete) << c.header;
    EXPECT_EQ(header.length, c.header.size()) << c.header;
    EXPECT_EQ(header.caller, c.caller) << c.header;
    // Every piece before the end asks for more: the bytes so far are all header.
    for (size_t cut = 0; cut < c.header.size(); ++cut)
      EXPECT_EQ(ParseProxyHeader(c.header.substr(0, cut)).state, ProxyHeader::Incomplete)
          << c.header << " cut at " << cut;
  }
}

TEST(ProxyHeader, AnythingElseIsNoHeader) {
  std::string v2WrongVersion = V2(0x11, 0x11, kV4Body);
  std::string v2TooLong = V2(0x21, 0x11, kV4Body);
  v2TooLong[14] = '\xFF';
  for (const std::string& bytes : {
           std::string("GET / HTTP/1.1\r\n"),
           std::string("\xFF\xFB\x01"),                           // telnet
           std::string("SSH-2.0-OpenSSH_9.2\r\n"),
           std::string("proxy TCP4 192.0.2.7 127.0.0.1 1 2\r\n"),  // the word in capitals only
           std::string("PROXY TCP5 192.0.2.7 127.0.0.1 1 2\r\n"),
           std::string("PROXY TCP4 192.0.2.777 127.0.0.1 1 2\r\n"),
           std::string("PROXY TCP4 2001:db8::1 ::1 1 2\r\n"),       // the wrong family
           std::string("PROXY TCP4 192.0.2.7 127.0.0.1 65536 2\r\n"),
           std::string("PROXY TCP4 192.0.2.7 127.0.0.1 -1 2\r\n"),
           std::string("PROXY TCP4 192.0.2.7  127.0.0.1 1 2\r\n"),  // two blanks
           std::string("PROXY TCP4 192.0.2.7 127.0.0.1 1 2 3\r\n"),
           std::string("PROXY TCP4 192.0.2.7 127.0.0.1 1 2\rX"),
           std::string("PROXY TCP4 192.0.2.7\n127.0.0.1 1 2\r\n"),   // a control byte
           "PROXY UNKNOWN " + std::string(100, 'x'),                // no line end within 107
           "PROXY UNKNOWN " + std::string(92, 'x') + "\r\n",        // 108 bytes
           v2WrongVersion,
           V2(0x22, 0x11, kV4Body),                                 // no such command
           V2(0x21, 0x41, kV4Body),                                 // no such family
           V2(0x21, 0x11, kV4Body.substr(0, 8)),                    // addresses cut short
           V2(0x21, 0x21, kV4Body),
           v2TooLong,
       })
    EXPECT_EQ(ParseProxyHeader(bytes).state, ProxyHeader::Invalid) << bytes;
  // The longest version 1 line, 107 bytes, is taken.
  EXPECT_EQ(ParseProxyHeader("PROXY UNKNOWN " + std::string(91, 'x') + "\r\n").state,
            ProxyHeader::Complete);
}

TEST(ProxyHeader, AddressesAreWrittenInOneForm) {
  EXPECT_EQ(UsualAddressForm("192.0.2.7"), "192.0.2.7");
  EXPECT_EQ(UsualAddressForm("::ffff:192.0.2.7"), "192.0.2.7");
  EXPECT_EQ(UsualAddressForm("0:0::1"), "::1");
  EXPECT_EQ(UsualAddressForm("2001:DB8::1"), "2001:db8::1");
  EXPECT_EQ(UsualAddressForm("localhost"), "");
  EXPECT_EQ(UsualAddressForm("192.0.2"), "");
}

}  // namespace
}  // namespace tolvan

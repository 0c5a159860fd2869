#include "lines/rlogin_handshake.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvan::test {
namespace {

using namespace std::string_literals;

TEST(RloginHandshake, ReadsTheFourFieldsAndWhereTheCallersDataBegins) {
  const std::string bytes = "\0jdoe\0Jane Doe\0ansi/38400\0hello"s;
  const RloginOpening opening = ParseRloginHandshake(bytes);
  ASSERT_EQ(opening.state, HandshakeState::Complete);
  EXPECT_EQ(opening.handshake.clientUser, "jdoe");
  EXPECT_EQ(opening.handshake.serverUser, "Jane Doe");
  EXPECT_EQ(opening.handshake.terminalType, "ansi");
  EXPECT_EQ(opening.handshake.speed, 38400);
  EXPECT_EQ(bytes.substr(opening.length), "hello");
  // Every shorter start of it waits for more.
  for (size_t cut = 0; cut < opening.length; ++cut)
    EXPECT_EQ(ParseRloginHandshake(bytes.substr(0, cut)).state, HandshakeState::Incomplete) << cut;
  EXPECT_EQ(RloginHandshakeBytes(opening.handshake), bytes.substr(0, opening.length));
}

TEST(RloginHandshake, TerminalFieldsAndOpeningsThatAreNone) {
  const struct {
    std::string terminal;
    std::string type;
    int speed;
  } terminals[] = {{"vt100", "vt100", 0},         {"ansi/9600", "ansi", 9600},
                   {"xterm/fast", "xterm/fast", 0}, {"ansi/0", "ansi/0", 0},
                   {"", "", 0},                     {"a/b/2400", "a/b", 2400}};
  for (const auto& t : terminals) {
    const RloginOpening opening = ParseRloginHandshake("\0c\0s\0"s + t.terminal + '\0');
    ASSERT_EQ(opening.state, HandshakeState::Complete) << t.terminal;
    EXPECT_EQ(opening.handshake.terminalType, t.type) << t.terminal;
    EXPECT_EQ(opening.handshake.speed, t.speed) << t.terminal;
  }
  const std::string invalid[] = {
      "GET / HTTP/1.1\r\n",                          // not a NUL first: no RLogin client
      "\0jdoe\0Jane\rDoe\0ansi\0"s,                  // a control character in a name
      "\0"s + std::string(kMaxRloginField + 1, 'x'),  // a field too long, even unfinished
  };
  for (const std::string& bytes : invalid)
    EXPECT_EQ(ParseRloginHandshake(bytes).state, HandshakeState::Invalid) << bytes;
}

}  // namespace
}  // namespace tolvan::test

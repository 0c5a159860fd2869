// The first text a caller sees comes at once for every kind of client: the terminal
// detection's waits (the charset probe, the cursor request) come behind the banner, and find
// what they found before it.
#include <gtest/gtest.h>

#include <string>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

// Far above what a node waiting for a call needs, far below the detection's one-second wait.
constexpr long long kFirstTextBoundMs = 500;

struct ClientKind {
  const char* name;
  LineKind line;
  bool answersCursor;
  const char* charset;  // what the node log says the charset probe found
};

class FirstText : public ::testing::TestWithParam<ClientKind> {};

TEST_P(FirstText, TheBannerComesAtOnceAndTheDetectionBehindItFindsTheTerminal) {
  const ClientKind& kind = GetParam();
  TestBoard board(TOLVAN_SOURCE_DIR "/board", kind.line);
  board.StartNode({"NODE1"});
  const long long start = MonotonicMs();
  TestCaller caller(board.Port(), {.telnet = kind.line == LineKind::Telnet,
                                   .answerCursorQuery = kind.answersCursor});
  ASSERT_TRUE(caller.WaitFor("(Connected At [9600] To Tolvan! v1.3)"));
  EXPECT_LT(MonotonicMs() - start, kFirstTextBoundMs);

  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller, !kind.answersCursor, 'n'));
  ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
  const std::string log = board.Read("node1.log");
  EXPECT_TRUE(Contains(log, kind.answersCursor ? "-ANSI Autodetected" : "-ANSI Disabled")) << log;
  EXPECT_TRUE(Contains(log, std::string("-Charset ") + kind.charset)) << log;
}

INSTANTIATE_TEST_SUITE_P(
    EveryClient, FirstText,
    ::testing::Values(ClientKind{"AnsiTerminal", LineKind::Telnet, true, "CP437 (Detected)"},
                      ClientKind{"PlainTerminal", LineKind::Telnet, false,
                                 "CP437 (No Cursor Report)"},
                      ClientKind{"RawSocket", LineKind::Raw, false, "CP437 (No Cursor Report)"}),
    [](const ::testing::TestParamInfo<ClientKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvan::test

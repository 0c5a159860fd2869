// The limits that keep one caller from holding the board: calls per address, and the short
// idle time before the log-on is complete.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

constexpr const char* kBannerEnd = "...[Hit Enter]...";
constexpr const char* kTooMany = "Too many calls from your address, try again later";

TEST(Limits, AnAddressHoldingItsShareIsToldAndHungUpWhileOthersAreServed) {
  TestBoard board;
  board.SetSetting("maxCallsPerAddress", "1");
  for (const char* node : {"NODE1", "NODE2", "NODE3"}) board.StartNode({node});

  TestCaller first(board.Port(), {.connectTimeoutMs = 10000, .fromHost = "127.0.0.1"});
  ASSERT_TRUE(first.WaitFor(kBannerEnd));

  // The next free node must be listening again before the second call is tried.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  TestCaller second(board.Port(), {.connectTimeoutMs = 10000, .fromHost = "127.0.0.1"});
  EXPECT_TRUE(second.WaitFor(kTooMany));
  EXPECT_TRUE(second.WaitClosed(5000));
  EXPECT_FALSE(Contains(second.Transcript(), "Connected At"));

  TestCaller other(board.Port(), {.connectTimeoutMs = 10000, .fromHost = "127.0.0.2"});
  EXPECT_TRUE(other.WaitFor(kBannerEnd));
  EXPECT_TRUE(first.Connected());

  // Once the first call ends its address may call again.
  first.Close();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  TestCaller again(board.Port(), {.connectTimeoutMs = 10000, .fromHost = "127.0.0.1"});
  EXPECT_TRUE(again.WaitFor(kBannerEnd));
}

TEST(Limits, ASilentConnectionIsHungUpBeforeTheLogOnAndATypingCallerIsNot) {
  TestBoard board;
  board.SetSetting("logonIdleSeconds", "3");
  board.StartNode();

  {
    long long start = MonotonicMs();
    TestCaller silent(board.Port(), {.connectTimeoutMs = 10000});
    ASSERT_TRUE(silent.WaitFor(kBannerEnd));
    EXPECT_TRUE(silent.WaitClosed(10000));
    EXPECT_LT(MonotonicMs() - start, 9000);
  }

  TestCaller typing(board.Port(), {.connectTimeoutMs = 10000});
  ASSERT_TRUE(PassBanner(typing));
  ASSERT_TRUE(PassDetection(typing));
  // A key every two seconds at the name prompt: more than the idle time in all.
  for (int i = 0; i < 4; ++i) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    typing.Type("x");
    typing.Drain(50);
    ASSERT_TRUE(typing.Connected()) << "after key " << i + 1;
  }
}

}  // namespace
}  // namespace tolvan::test

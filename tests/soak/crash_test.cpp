// A node killed (SIGKILL) at random moments while callers sign up: after every kill each data
// file is whole, the old version or the new one, and at the end the board still logs a
// caller on. TOLVAN_CRASH_SEED sets the random seed (printed).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "harness/board_check.h"
#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

constexpr int kKills = 40;

// From the banner on, so that every kill comes while the node serves the call.
void SignUp(TestCaller& caller, const Applicant& who) {
  if (PassDetection(caller) && Apply(caller, who)) ReachMainMenu(caller, true);
}

TEST(CrashSafety, KillsDuringSignUpsLeaveEveryFileWholeAndTheBoardWorking) {
  const char* seedText = std::getenv("TOLVAN_CRASH_SEED");
  const unsigned seed =
      seedText ? static_cast<unsigned>(std::atoi(seedText)) : std::random_device{}();
  std::printf("crash: seed %u\n", seed);
  std::mt19937 random(seed);

  TestBoard board;
  board.SetSetting("logonIdleSeconds", "5");
  // The first sign-up runs whole; how long it takes sets the range of the kill moments.
  long long flowMs = 0;
  {
    NodeProcess& node = board.StartNode();
    TestCaller caller(board.Port(), {.connectTimeoutMs = 10000});
    ASSERT_TRUE(PassBanner(caller));
    const long long start = MonotonicMs();
    ASSERT_TRUE(PassDetection(caller) && Apply(caller, {.name = "Kept User"}) &&
                ReachMainMenu(caller, true));
    flowMs = MonotonicMs() - start;
    ASSERT_TRUE(LogOffFromMainMenu(caller));
    node.Stop();
  }

  for (int i = 0; i < kKills; ++i) {
    NodeProcess& node = board.StartNode();
    TestCaller signingUp(board.Port(), {.connectTimeoutMs = 10000});
    ASSERT_TRUE(PassBanner(signingUp));
    std::thread caller(SignUp, std::ref(signingUp),
                       Applicant{.name = "Crash Test " + std::string(1, 'A' + i)});
    int delay = std::uniform_int_distribution<int>(0, static_cast<int>(flowMs))(random);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill(node.Pid(), SIGKILL);
    node.Wait(5000);
    caller.join();
    for (const std::string& fault : UserFileFaults(board))
      ADD_FAILURE() << fault << " after a kill at " << delay << " ms (seed " << seed << ")";
    for (const std::string& fault : StatusFileFaults(board))
      ADD_FAILURE() << fault << " after a kill at " << delay << " ms (seed " << seed << ")";
  }

  board.StartNode();
  TestCaller caller(board.Port(), {.connectTimeoutMs = 10000});
  EXPECT_TRUE(PassBanner(caller) && PassDetection(caller) && LogOn(caller, "Kept User", "SECRET7"))
      << caller.Transcript().substr(
             caller.Transcript().size() > 1500 ? caller.Transcript().size() - 1500 : 0);
  EXPECT_EQ(TrappedErrors(board), "");
}

}  // namespace
}  // namespace tolvan::test

// The line broker in front of the nodes: a burst of callers is served on the first try, the
// one too many is told at once, and a call lives on when the broker dies; the nodes find
// the next broker by themselves.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

constexpr const char* kBannerEnd = "...[Hit Enter]...";
constexpr const char* kAllBusy = "All lines are busy, please call again later";

// The node number in the banner's "[Node #n]", or "" when there is none.
std::string NodeInBanner(const std::string& transcript) {
  size_t at = transcript.find("[Node #");
  size_t end = transcript.find(']', at);
  if (at == std::string::npos || end == std::string::npos) return "";
  return transcript.substr(at + 7, end - at - 7);
}

TEST(LineBroker, SixteenCallersAtOnceAreAllServedOnTheFirstTryAndOneMoreIsToldAtOnce) {
  constexpr int kNodes = 16;
  TestBoard board;
  ASSERT_EQ(board.StartTelnetNodes(kNodes).size(), static_cast<size_t>(kNodes));
  std::vector<std::unique_ptr<TestCaller>> callers;
  for (int i = 0; i < kNodes; ++i)
    callers.push_back(std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 0}));
  std::set<std::string> nodes;
  for (int i = 0; i < kNodes; ++i) {
    ASSERT_TRUE(callers[i]->WaitFor(kBannerEnd, 20000)) << "caller " << i + 1;
    nodes.insert(NodeInBanner(callers[i]->Transcript()));
  }
  EXPECT_EQ(nodes.size(), static_cast<size_t>(kNodes));

  long long start = MonotonicMs();
  TestCaller extra(board.Port(), {.connectTimeoutMs = 0});
  EXPECT_TRUE(extra.WaitFor(kAllBusy, 1000));
  EXPECT_TRUE(extra.WaitClosed(1000));
  EXPECT_LT(MonotonicMs() - start, 1000);
  for (auto& caller : callers) EXPECT_TRUE(caller->Connected());
}

TEST(LineBroker, ACallOutlivesTheBrokerAndTheNodesComeBackToTheNextOne) {
  TestBoard board;
  board.StartTelnetNodes(2);
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  const std::string node = NodeInBanner(caller.Transcript());
  const std::string other = node == "1" ? "2" : "1";

  const int readyBefore = board.ReadyCount(other);
  kill(board.Lines()->Pid(), SIGKILL);
  ASSERT_TRUE(board.Lines()->Wait(5000));
  // The call goes on without the broker.
  ASSERT_TRUE(Apply(caller, Applicant{}));
  ASSERT_TRUE(ReachMainMenu(caller, true));

  board.StartLines();
  ASSERT_TRUE(board.WaitReady(other, readyBefore, 5000)) << "the free node did not come back";
  TestCaller second(board.Port());
  ASSERT_TRUE(second.WaitFor(kBannerEnd));
  EXPECT_EQ(NodeInBanner(second.Transcript()), other);

  // The first node joins the new broker once its call is over.
  const int nodeBefore = board.ReadyCount(node);
  ASSERT_TRUE(LogOffFromMainMenu(caller));
  ASSERT_TRUE(board.WaitReady(node, nodeBefore, 5000));
  TestCaller third(board.Port());
  ASSERT_TRUE(third.WaitFor(kBannerEnd));
  EXPECT_EQ(NodeInBanner(third.Transcript()), node);
  EXPECT_TRUE(LogShows(board, node == "1" ? "node1.log" : "node2.log", "-Line: Telnet From 127.0.0.1"));
}

}  // namespace
}  // namespace tolvan::test

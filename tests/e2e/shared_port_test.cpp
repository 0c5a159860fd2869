// Three nodes of the demo board on one telnet port: each caller reaches a free node, and a
// caller who finds them all busy is turned away at once.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "platform/socket_util.h"

namespace tolvan::test {
namespace {

constexpr int kRefusalMs = 500;

// The node number in the banner's "[Node #n]", or 0 when there is none.
int NodeInBanner(const std::string& transcript) {
  size_t at = transcript.find("[Node #");
  return at == std::string::npos ? 0 : std::atoi(transcript.c_str() + at + 7);
}

TEST(SharedPort, ThreeNodesServeThreeCallersAndAFourthIsRefused) {
  TestBoard board;
  for (const char* node : {"NODE1", "NODE2", "NODE3"}) board.StartNode({node});
  // One after another: a node that has just taken a call may drop a caller who reached its
  // listener in the same moment.
  std::vector<std::unique_ptr<TestCaller>> callers;
  std::set<int> nodes;
  for (int i = 0; i < 3; ++i) {
    callers.push_back(
        std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 10000}));
    ASSERT_TRUE(callers.back()->WaitFor("...[Hit Enter]...")) << "caller " << i + 1;
    nodes.insert(NodeInBanner(callers.back()->Transcript()));
  }
  EXPECT_EQ(nodes, (std::set<int>{1, 2, 3}));

  long long start = MonotonicMs();
  TestCaller fourth(board.Port(), {.connectTimeoutMs = 0});
  if (fourth.ConnectError() == 0) {
    // Accepted by a listener that was closing: the kernel resets it without a word.
    EXPECT_TRUE(fourth.WaitClosed(kRefusalMs));
    EXPECT_EQ(fourth.Transcript(), "");
  } else {
    EXPECT_EQ(fourth.ConnectError(), ECONNREFUSED);
  }
  EXPECT_LT(MonotonicMs() - start, kRefusalMs);
  // The three calls are still up.
  for (auto& caller : callers) EXPECT_TRUE(caller->Connected());
}

}  // namespace
}  // namespace tolvan::test

// Nodes killed (SIGKILL) at random moments while callers post (two at once, into a base
// small enough that the purge runs), send and delete mail, and upload with the caller's own
// sz: after every kill each data file is whole, and at the end a restarted node logs a caller
// on who posts, reads the messages and reads the mail. TOLVAN_CRASH_SEED sets the random seed
// (printed).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "harness/board_check.h"
#include "harness/busy_callers.h"
#include "harness/e2e_flows.h"
#include "harness/message_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

constexpr const char* kPassword = "SECRET7";
const std::vector<std::string> kNames = {"Ann Able", "Bob Baker"};

// One caller's part of a round, from the banner on.
using Flow = std::function<bool(TestCaller& caller, const BusyCaller& part)>;

BusyCaller PartOf(const TestBoard& board, int who, int round) {
  return {board, kNames[who], kNames[1 - who], kPassword, round};
}

std::string Tail(const TestCaller& caller) {
  const std::string& all = caller.Transcript();
  return all.substr(all.size() > 1500 ? all.size() - 1500 : 0);
}

class ContentCrash : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* seedText = std::getenv("TOLVAN_CRASH_SEED");
    seed = seedText ? static_cast<unsigned>(std::atoi(seedText)) : std::random_device{}();
    std::printf("crash: seed %u\n", seed);
    random.seed(seed);
    board.SetSetting("logonIdleSeconds", "5");
    for (int i = 0; i < 2; ++i) AddUser(board, i + 1, kNames[i], kPassword);
    // A base of three messages: most posts purge the oldest.
    std::string bases = board.Read("bases.dat");
    bases.replace(bases.find("general\r\n0\r\n100\r\n"), 17, "general\r\n0\r\n3\r\n");
    board.Write("bases.dat", bases);
    std::filesystem::create_directories(CallerDisk(board));
  }

  // Starts `callers` nodes and as many callers, and runs `flow` for each from the banner on.
  // With `killAfterMs` every node is killed that long after the banners; without, the flows
  // run whole and the nodes are stopped (`whole` tells whether every flow came through).
  // Returns how long the flows took, banner to end.
  long long Round(const Flow& flow, int callers, std::optional<int> killAfterMs) {
    std::vector<NodeProcess*> nodes;
    for (int i = 0; i < callers; ++i)
      nodes.push_back(&board.StartNode({"NODE" + std::to_string(i + 1)}));
    std::vector<std::unique_ptr<TestCaller>> lines;
    for (int i = 0; i < callers; ++i) {
      lines.push_back(
          std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 10000}));
      EXPECT_TRUE(PassBanner(*lines.back()));
    }
    const long long start = MonotonicMs();
    std::vector<std::thread> threads;
    std::vector<char> done(callers, 0);
    for (int i = 0; i < callers; ++i)
      threads.emplace_back([&, i] { done[i] = flow(*lines[i], PartOf(board, i, rounds)); });
    if (killAfterMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(*killAfterMs));
      for (NodeProcess* node : nodes) kill(node->Pid(), SIGKILL);
      for (NodeProcess* node : nodes) node->Wait(5000);
    }
    for (auto& thread : threads) thread.join();
    const long long took = MonotonicMs() - start;
    if (!killAfterMs) {
      whole = true;
      for (int i = 0; i < callers; ++i) {
        EXPECT_TRUE(done[i]) << "caller " << i + 1 << " saw:\n" << Tail(*lines[i]);
        whole = whole && done[i];
      }
      for (NodeProcess* node : nodes) node->Stop();
    }
    ++rounds;
    return took;
  }

  // One whole run of `flow` times it; then `kills` runs are killed at uniform moments inside
  // that time, each followed by the file checks.
  void KillDuring(const char* what, const Flow& flow, int callers, int kills) {
    const long long flowMs = Round(flow, callers, std::nullopt);
    ASSERT_TRUE(whole) << what;
    for (int i = 0; i < kills; ++i) {
      const int delay = std::uniform_int_distribution<int>(0, static_cast<int>(flowMs))(random);
      Round(flow, callers, delay);
      for (const std::string& fault : DataFileFaults(board, true))
        ADD_FAILURE() << fault << " after a kill " << delay << " ms into " << what << " (seed "
                      << seed << ")";
    }
  }

  unsigned seed = 0;
  std::mt19937 random;
  TestBoard board;
  int rounds = 0;
  bool whole = false;
};

TEST_F(ContentCrash, KillsDuringPostsMailAndUploadsLeaveEveryFileWhole) {
  KillDuring("two callers posting", PostTwice, 2, 25);
  KillDuring("mail", DeleteAndSendMail, 1, 20);
  KillDuring("an upload", Upload, 1, 12);

  std::vector<std::string> left = LeftoverFiles(board);
  std::printf("crash: %zu work file(s) left by the kills\n", left.size());

  // A restarted node: a post puts the index right, the messages and the mail read back.
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port(), {.connectTimeoutMs = 10000});
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller) &&
              LogOnToMailCheck(caller, kNames[0], kPassword) && ReadAllMail(caller, true))
      << Tail(caller);
  caller.Type("m");
  ASSERT_TRUE(caller.WaitFor(kMessagePrompt));
  ASSERT_TRUE(PostFromMenu(caller, "", "after the kills", {"Still here."})) << Tail(caller);
  caller.Type("r");
  ASSERT_TRUE(caller.WaitFor("[ 1 / ")) << Tail(caller);
  for (const std::string& fault : DataFileFaults(board))
    ADD_FAILURE() << fault << " after the kills (seed " << seed << ")";
  EXPECT_EQ(TrappedErrors(board), "");
}

}  // namespace
}  // namespace tolvan::test

// Node numbers past nine: a node of its own with its own files, and ids the program cannot
// run as refused at the start.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {
namespace {

// node<n>.cnf as a copy of node2.cnf on port COM<n>, mapped to the board's telnet port.
void AddNode(TestBoard& board, int number) {
  const std::string n = std::to_string(number);
  std::string config = board.Read("node2.cnf");
  config.replace(0, config.find('\r'), "COM" + n + ":9600");
  board.Write("node" + n + ".cnf", config);
  board.SetSetting("COM" + n, "telnet:127.0.0.1:" + std::to_string(board.Port()));
}

TEST(NodeNumbers, NodeTwelveRunsOnItsOwnFiles) {
  TestBoard board;
  AddNode(board, 12);
  AddUser(board, 1, "Ann Lee", "SECRET7");
  board.StartNode({"NODE12"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(caller.WaitFor("(Welcome To Tolvan Demo BBS [Node #12])"));
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  ASSERT_TRUE(LogOn(caller, "Ann Lee", "SECRET7"));
  EXPECT_EQ(board.Read("node12.dat"), "Ann Lee\r\n9600\r\nTown\r\nCOM12\r\n");
  caller.Type("w");
  ASSERT_TRUE(caller.WaitForScreen("[12] Ann Lee"));
  ASSERT_TRUE(caller.WaitFor(kMainPrompt));
  EXPECT_TRUE(LogOffFromMainMenu(caller));
  EXPECT_TRUE(LogShows(board, "node12.log", "> Call Ended At "));
  // Nothing of node 1's was used.
  EXPECT_FALSE(std::filesystem::exists(board.Path("node1.log")));
  EXPECT_FALSE(std::filesystem::exists(board.Path("node1.dat")));
}

TEST(NodeNumbers, AnIdTheProgramCannotRunAsIsRefused) {
  TestBoard board;
  for (const char* id : {"NODE1000", "NODE01", "NODEX"}) {
    NodeProcess& node = board.StartNode({id});
    EXPECT_EQ(node.Wait(10000), 2) << id;
    EXPECT_TRUE(Contains(node.Errors(), std::string("\"") + id + "\" names no node")) << id;
  }
  EXPECT_FALSE(std::filesystem::exists(board.Path("node1.log")));
  EXPECT_FALSE(std::filesystem::exists(board.Path("node0.log")));
}

}  // namespace
}  // namespace tolvan::test

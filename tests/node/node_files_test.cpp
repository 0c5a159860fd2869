/*
 * Checks the small files by which nodes share their state, and the loop that moves a call between
 * places. The status file is rewritten at each log-on and must survive several writers, while the
 * node files announce a caller and the current activity and carry requests to end a call. Each
 * test works in the directory of its own TestNode, with a clock that shows a set date and time.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <filesystem>
#include <unistd.h>

#include "data/status_file.h"
#include "harness/test_node.h"
#include "node/dispatcher.h"
#include "node/node_files.h"
#include "users/user_files.h"

namespace tolvan::test {
namespace {

TEST(StatusFile, CreatedWithItsInitialContents) {
  TestNode t;
  StatusFile s = ReadOrCreateStatusFile(t.node);
  EXPECT_EQ(s.lastCaller, "SysOp/00:00:00");
  EXPECT_EQ(t.dir.Read("data/status.dat"), "SysOp/00:00:00\r\n 0\r\n 0\r\n 0\r\n12-22-2026\r\n");
}

TEST(StatusFile, RecordLogonCountsTheCallerAndReturnsTheOldDate) {
  TestNode t;
  // The third line is the count of callers: 41 becomes 42, while the 5 and the 3 must come through
  // untouched.
  t.dir.Write("data/status.dat", "Old Guy/10:00:00\r\n 5\r\n 41\r\n 3\r\n12-21-2026\r\n");
  t.node.user.userName = "Jane Doe";
  t.clock.time = "13:14:15";
  // The returned copy and the node's stats keep the state from before this log-on; only the file
  // holds the new count.
  StatusFile before = RecordLogon(t.node);
  EXPECT_EQ(before.lastDate, "12-21-2026");
  EXPECT_EQ(t.dir.Read("data/status.dat"),
            "Jane Doe/13:14:15\r\n 5\r\n 42\r\n 3\r\n12-22-2026\r\n");
  EXPECT_EQ(t.node.stats.totalCallers, " 41");  // as read at log-on
  EXPECT_EQ(t.node.stats.lastCaller, "Old Guy/10:00:00");
}

TEST(StatusFile, MissingAtLogonIsAnError) {
  TestNode t;
  EXPECT_THROW(RecordLogon(t.node), std::system_error);
}

// Many nodes logging callers on at once lose no count.
TEST(StatusFile, ConcurrentLogonsLoseNoUpdate) {
  TestNode t;
  // The file has to exist before the fork, because RecordLogon throws when it is missing.
  ReadOrCreateStatusFile(t.node);
  constexpr int kNodes = 6, kEach = 20;
  std::vector<pid_t> children;
  for (int i = 0; i < kNodes; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      t.node.user.userName = "Caller " + std::to_string(i);
      for (int k = 0; k < kEach; ++k) RecordLogon(t.node);
      // _exit skips the exit handlers copied from the test runner, so a child does not go on with
      // its work.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
  }
  // Six nodes with 20 log-ons each make 120. Two nodes reading the same old count would leave it
  // lower.
  EXPECT_EQ(ReadStatusFile(t.node).totalCallers, " " + std::to_string(kNodes * kEach));
}

TEST(NodeFile, WrittenAtLogonAndDeletedAfter) {
  TestNode t;
  t.node.commandLine.nodeId = "2";
  t.node.user = {.userName = "Jane Doe", .cityState = "Oslo, No"};
  t.node.call.connectSpeed = "9600";
  WriteNodeFile(t.node);
  EXPECT_EQ(t.dir.Read("node2.dat"), "Jane Doe\r\n9600\r\nOslo, No\r\nCOM1\r\n");
  DeleteNodeFile(t.node);
  DeleteNodeFile(t.node);  // a missing file is no error
  EXPECT_FALSE(std::filesystem::exists(t.dir.path() + "/node2.dat"));
}

// node<n>.now follows the activity during a call only, and a request to end a call ends
// the call it names and no other: a request left from an ended call is dropped.
TEST(NodeFile, ActivityIsPublishedAndOnlyTheNamedCallIsEnded) {
  TestNode t;
  t.node.commandLine.nodeId = "3";
  PublishActivity(t.node);
  EXPECT_FALSE(std::filesystem::exists(t.dir.path() + "/node3.now")) << "no call, nothing told";
  t.node.call.online = true;
  t.node.call.activity = "Main Menu";
  PublishActivity(t.node);
  const std::string now = t.dir.Read("node3.now");
  ASSERT_TRUE(now.starts_with("Main Menu\r\n")) << now;
  // The activity and its CR LF take 11 characters and the final CR LF takes 2, so what lies
  // between is size minus 13 long.
  const std::string id = now.substr(11, now.size() - 13);
  t.node.call.activity = "File Menu";
  PublishActivity(t.node);
  // The id stays the same while the activity changes, so a request made earlier in the call still
  // names it.
  EXPECT_EQ(t.dir.Read("node3.now"), "File Menu\r\n" + id + "\r\n");

  t.dir.Write("node3.end", "1.2\r\n");
  EXPECT_FALSE(EndOfCallRequested(t.node));
  // A request that names another call is refused and also removed, so it is not looked at again.
  EXPECT_FALSE(std::filesystem::exists(t.dir.path() + "/node3.end"));
  t.dir.Write("node3.end", id + "\r\n");
  EXPECT_TRUE(EndOfCallRequested(t.node));
  // A request still waiting when the call ends must go with the node's other files.
  t.dir.Write("node3.end", id + "\r\n");
  DeleteNodeFile(t.node);
  EXPECT_FALSE(std::filesystem::exists(t.dir.path() + "/node3.end"));
  EXPECT_FALSE(std::filesystem::exists(t.dir.path() + "/node3.now"));
}

// A place hands over by throwing Enter. Logon leads to the menu, the menu asks for a place with no
// handler and is run again, and its second visit throws CallOver, which RunCall lets through.
TEST(Dispatcher, FollowsEnteredPlacesUntilTheCallEnds) {
  TestNode t;
  std::vector<std::string> visited;
  t.node.places[Place::Logon] = [&](Node&) {
    visited.push_back("logon");
    throw Enter{Place::MainMenu};
  };
  int menuVisits = 0;
  t.node.places[Place::MainMenu] = [&](Node&) {
    visited.push_back("menu");
    if (++menuVisits == 1) throw Enter{Place::FileMenu};  // not built: back to the menu
    throw CallOver{};
  };
  EXPECT_THROW(RunCall(t.node, Place::Logon), CallOver);
  EXPECT_EQ(visited, (std::vector<std::string>{"logon", "menu", "menu"}));
}

}  // namespace
}  // namespace tolvan::test

// The sysop's web page in headless Chromium against a running board: the sysop logs on, sees
// a telnet caller appear on the live nodes page and ends the call, raises the caller's level
// (which the caller's next log-on shows) and adds a message base the caller then posts in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "harness/board_users.h"
#include "harness/browser_script.h"
#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/message_flows.h"
#include "harness/ssh_caller.h"
#include "harness/test_board.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// tolvan-webadmin in the board's folder; stopped with the handle.
std::unique_ptr<NodeProcess> StartWebAdmin(const TestBoard& board) {
  const std::string out = board.Path("webadmin.out"), err = board.Path("webadmin.err");
  pid_t pid = fork();
  if (pid == 0) {
    // A process group of its own lets a signal reach the server and its children without hitting
    // the test.
    setpgid(0, 0);
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Both outputs go to files, so a failed start can be explained through Errors().
    dup2(o, 1);
    dup2(e, 2);
    execl(TOLVAN_WEBADMIN_BINARY, TOLVAN_WEBADMIN_BINARY, "--home", board.Dir().c_str(), nullptr);
    // Reached only when execl fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test process.
    _exit(127);
  }
  return std::make_unique<NodeProcess>(pid, out, err);
}

// Polls every 50 ms and returns false at the timeout. A given caller is read during the pause, so
// its output does not pile up; without one the loop just sleeps. Time is counted in rounds: 60000
// ms is 1200 of them.
bool WaitForFile(const TestBoard& board, const std::string& name, TestCaller* caller,
                 int timeoutMs = 60000) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (FileExists(board.Path(name))) return true;
    if (caller)
      caller->Drain(50);
    else
      usleep(50 * 1000);
  }
  return false;
}

TEST(WebAdmin, TheSysopSeesACallerLiveEndsTheCallRaisesALevelAndAddsABase) {
  std::string why;
  if (BrowserMissing(why)) GTEST_SKIP() << why;
  TestBoard board;
  AddBoardUser(board, {.number = 1, .name = "Sam Sysop", .password = "OPENUP", .level = "99"});
  AddBoardUser(board, {.number = 2, .name = "Jane Doe", .password = "SECRET7", .level = "50"});
  const int port = FreePort();
  board.SetSetting("webAdminAddress", "127.0.0.1:" + std::to_string(port));
  board.StartNode({"NODE1"});
  // Declared after the board, so it is destroyed first and the server stops before the board goes.
  auto webadmin = StartWebAdmin(board);
  ASSERT_TRUE(WaitListening(port)) << webadmin->Errors();

  // The sysop's password is given in lower case while the record was made in upper case, so the
  // log-on has to take both as equal.
  pid_t browser = StartBrowser("admin_board.mjs",
                               {"http://127.0.0.1:" + std::to_string(port) + "/", "Sam Sysop",
                                "openup", "sysdemo", "Jane Doe", board.Dir()},
                               board.Path("browser.out"));
  // Jane may call only once the nodes page is open, because she must appear on it without a
  // reload; sameDocument below checks that.
  ASSERT_TRUE(WaitForFile(board, "nodes-open", nullptr)) << board.Read("browser.out");
  {
    SCOPED_TRACE("the caller appears on the open page, and the page ends her call");
    TestCaller jane(board.Port());
    ASSERT_TRUE(PassBanner(jane) && PassDetection(jane));
    ASSERT_TRUE(LogOn(jane, "Jane Doe", "SECRET7"));
    // Jane types nothing after her log-on, so the close has to come from the page.
    EXPECT_TRUE(jane.WaitClosed(60000)) << board.Read("browser.out");
    EXPECT_TRUE(LogShows(board, "node1.log", "[*] Call Ended By The Sysop [*]"));
    // Gives the node up to ten seconds to remove its file after the call, before the script is
    // told that she is gone.
    for (int waited = 0; waited < 10000 && FileExists(board.Path("node1.dat")); waited += 50)
      usleep(50 * 1000);
    board.Write("caller-gone", "");
  }
  ASSERT_EQ(WaitBrowser(browser, nullptr, 90000), 0) << board.Read("browser.out");
  const std::string said = board.Read("browser.out");
  EXPECT_TRUE(Contains(said, "\"sameDocument\":true")) << said;
  // The session cookie must be hidden from page scripts and not be sent along with requests from
  // other sites.
  EXPECT_TRUE(Contains(said, "\"httpOnly\":true,\"sameSite\":\"Strict\"")) << said;
  EXPECT_TRUE(Contains(said, "Node 1 ends the call of Jane Doe.")) << said;
  // The level goes from 50 to 20, so a log-on that still used the old record would show 50.
  EXPECT_TRUE(Contains(said, "Jane Doe (#2): level 50 -> 20")) << said;
  EXPECT_TRUE(Contains(said, "Base 4, Web Corner, is added.")) << said;

  SCOPED_TRACE("her next log-on shows the level, and she posts in the new base");
  TestCaller again(board.Port());
  ASSERT_TRUE(PassBanner(again) && PassDetection(again));
  ASSERT_TRUE(LogOn(again, "Jane Doe", "SECRET7"));
  const std::string& seen = again.Transcript();
  const size_t label = seen.find("Your Sec Level:");
  // Without the label, substr below would throw instead of failing with a message.
  ASSERT_NE(label, std::string::npos);
  // Only the 40 characters from the label on are searched, as 20 could well turn up elsewhere in
  // the call.
  EXPECT_TRUE(Contains(seen.substr(label, 40), "20")) << seen.substr(label, 40);
  again.Type("m");
  ASSERT_TRUE(again.WaitFor(kMessagePrompt));
  again.Type("a");
  ASSERT_TRUE(again.WaitFor("Web Corner"));
  ASSERT_TRUE(again.WaitFor("Base #[?]: "));
  // The number the page reported for the new base.
  again.Type("4");
  again.Enter();
  ASSERT_TRUE(again.WaitFor(kMessagePrompt));
  ASSERT_TRUE(PostFromMenu(again, "", "from the web", {"Posted in the new base."}));
  // Reading the new base's own file shows that the message did not land in another base.
  EXPECT_TRUE(Contains(board.Read("msgs/webcor.dat"), "Posted in the new base."));
  const std::string log = board.Read("admin.log");
  EXPECT_TRUE(Contains(log, "Web Page Log-On By Sam Sysop (#1)")) << log;
  EXPECT_TRUE(Contains(log, "Message Base 4 [Web Corner] Added")) << log;
  EXPECT_FALSE(Contains(log, "OPENUP") || Contains(log, "SYSDEMO")) << log;
}

}  // namespace
}  // namespace tolvan::test

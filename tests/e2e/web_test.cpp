// Callers from a web browser: the page and its files answered without ringing the node, bad
// requests refused, and a real browser (headless Chromium) calling, applying and meeting a
// telnet caller in who's online.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/browser_script.h"
#include "harness/e2e_flows.h"
#include "harness/free_port.h"
#include "harness/ssh_caller.h"
#include "harness/test_board.h"
#include "harness/web_client.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

namespace fs = std::filesystem;

// Comes with the npm packages, which may not be installed. The page test then leaves out one
// check, and the browser tests are skipped whole.
const std::string kXterm = TOLVAN_SOURCE_DIR "/web/node_modules/@xterm/xterm/lib/xterm.js";

class WebLines : public ::testing::Test {
 protected:
  // Puts the second line on a free web port before any node runs. The tests start their nodes
  // themselves, so they can still change settings first.
  void SetUp() override {
    webPort = FreePort();
    board.SetSetting("COM2", "web:127.0.0.1:" + std::to_string(webPort));
  }
  TestBoard board;
  int webPort = 0;
};

TEST_F(WebLines, PagesAreAnsweredWithoutRingingAndNothingElseIsServed) {
  board.StartNode({"NODE2"});
  ASSERT_TRUE(WaitListening(webPort));
  std::string page = Get(webPort, "/");
  EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\n")) << page;
  EXPECT_TRUE(Contains(page, "<title>Tolvan Demo BBS</title>"));
  EXPECT_TRUE(Contains(page, "\r\nContent-Security-Policy: frame-ancestors 'self'\r\n"));
  EXPECT_TRUE(Contains(page, "\r\nX-Frame-Options: SAMEORIGIN\r\n"));
  EXPECT_TRUE(Contains(page, "telnet 127.0.0.1 " + std::to_string(board.Port())));
  // The query after the question mark must not become part of the file name looked up.
  for (const char* file : {"/tolvan.js", "/tolvan.css", "/index.html?x=1"})
    EXPECT_TRUE(Get(webPort, file).starts_with("HTTP/1.1 200 OK\r\n")) << file;
  if (fs::exists(kXterm)) {
    EXPECT_TRUE(Get(webPort, "/xterm/xterm.js").starts_with("HTTP/1.1 200 OK\r\n"));
  }

  // The request is sent as raw text, so that broken ones can be sent too; the status is compared
  // with the start of the answer.
  struct Refusal {
    std::string request, status;
  };
  // The 404 rows ask for board files by plain path, by climbing out with dots, and with the dots
  // percent-coded (%2e is a dot). In the 403 row the upgrade headers and the key are well formed,
  // so the foreign Origin alone is the ground for refusal. The last row's 9000-byte header must be
  // refused as too large.
  const Refusal refusals[] = {
      {"GET /system.cnf HTTP/1.1\r\n\r\n", "404"},
      {"GET /../system.cnf HTTP/1.1\r\n\r\n", "404"},
      {"GET /user/1.dat HTTP/1.1\r\n\r\n", "404"},
      {"GET /%2e%2e/tolvan.cnf HTTP/1.1\r\n\r\n", "404"},
      {"GET /web/index.html HTTP/1.1\r\n\r\n", "404"},
      {"POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "405"},
      {"GET /ws HTTP/1.1\r\nHost: x\r\n\r\n", "400"},  // no upgrade
      {"GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: short==\r\n\r\n",
       "400"},
      {"HELLO\r\n\r\n", "400"},
      // A page elsewhere may not open a call from its visitor's browser.
      {"GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: http://evil.example\r\n"
       "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
       "403"},
      {"GET / HTTP/1.1\r\nNo colon here\r\n\r\n", "400"},
      {"GET / HTTP/1.1\r\nX: " + std::string(9000, 'a') + "\r\n\r\n", "431"},
  };
  for (const Refusal& r : refusals) {
    std::string answer = Ask(webPort, r.request);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + r.status)) << r.request.substr(0, 60) << answer;
    // COM1 is the name of a setting, so an answer that holds it would be giving out the settings.
    EXPECT_FALSE(Contains(answer, "COM1")) << r.request.substr(0, 60);
  }
  // None of it was a call: the node still waits, and the next page comes at once.
  EXPECT_TRUE(Get(webPort, "/").starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_FALSE(Contains(board.Read("node2.log"), "Incoming Call"));
}

// The result is read from `why`, not from what BrowserMissing returns, so `why` must be empty on
// entry. The npm packages are looked for only when the browser itself is there.
bool BrowserOrXtermMissing(std::string& why) {
  if (!BrowserMissing(why) && !fs::exists(kXterm)) why = "no npm packages (scripts/install-deps.sh)";
  return !why.empty();
}

TEST_F(WebLines, APageThatFindsEveryNodeBusySaysSo) {
  std::string why;
  if (BrowserOrXtermMissing(why)) GTEST_SKIP() << why;
  // With a single node, one other call is enough to make the whole board busy.
  board.StartNode({"NODE2"});
  ASSERT_TRUE(WaitListening(webPort));
  pid_t browser =
      StartBrowser("call_board.mjs", {"busy", "http://127.0.0.1:" + std::to_string(webPort) + "/", board.Dir()},
                   board.Path("browser.out"));
  // The page has to be open before the node is taken, or the test would not show a loaded page
  // meeting a busy board. Files in the board's folder carry the signals between this test and the
  // browser script.
  for (int waited = 0; waited < 30000 && !fs::exists(board.Path("page-open")); waited += 50)
    usleep(50 * 1000);
  ASSERT_TRUE(fs::exists(board.Path("page-open"))) << board.Read("browser.out");
  // Another caller's WebSocket takes the only node.
  std::string got;
  int other = OpenWebSocket(webPort, got);
  ASSERT_GE(other, 0);
  ASSERT_TRUE(got.starts_with("HTTP/1.1 101 ")) << got;
  // Written only after the 101 answer, when the other caller really has the node.
  board.Write("node-taken", "");
  EXPECT_EQ(WaitBrowser(browser, nullptr, 30000), 0) << board.Read("browser.out");
  EXPECT_TRUE(Contains(board.Read("browser.out"), "Every node is busy"));
  // Closed last: the open socket is what keeps the node busy while the page tries to call.
  close(other);
}

TEST_F(WebLines, NodesShareTheWebPortAndTheLastFreeOneIsTakenThenNone) {
  // The fixture gave COM2 this same address, so both nodes now share one port.
  board.SetSetting("COM1", "web:127.0.0.1:" + std::to_string(webPort));
  board.StartNode({"NODE1"});
  board.StartNode({"NODE2"});
  ASSERT_TRUE(WaitListening(webPort));
  std::string first, second, third;
  // Waiting for the node's own prompt, not just the upgrade, makes sure the first call has a node
  // before the second one comes.
  int one = OpenWebSocket(webPort, first, 10000, "...[Hit Enter]...");
  ASSERT_TRUE(Contains(first, "...[Hit Enter]...")) << first;
  int two = OpenWebSocket(webPort, second, 10000, "...[Hit Enter]...");
  ASSERT_GE(two, 0);
  ASSERT_TRUE(Contains(second, "...[Hit Enter]...")) << second;
  // Which node takes which call is left open, so the two outputs are searched together.
  EXPECT_TRUE(Contains(first + second, "[Node #1]") && Contains(first + second, "[Node #2]"));
  // Both nodes are in a call: a third caller is told so at once.
  long long start = MonotonicMs();
  int three = OpenWebSocket(webPort, third);
  EXPECT_TRUE(third.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << third;
  // A short limit shows that the third caller is refused and not kept waiting for a node to come
  // free.
  EXPECT_LT(MonotonicMs() - start, 500);
  if (three >= 0) close(three);
  close(two);
  close(one);
}

// Connections that never send their request hold no node: the broker reads the heads.
TEST_F(WebLines, SilentConnectionsFromOneAddressLeaveTheNodesToOthers) {
  board.SetSetting("maxCallsPerAddress", "2");
  board.StartNode({"NODE2"});
  ASSERT_TRUE(WaitListening(webPort));
  std::vector<int> silent;
  for (int i = 0; i < 8; ++i) silent.push_back(ConnectTcp({"127.0.0.1", webPort}, "127.0.0.1"));
  for (int fd : silent) ASSERT_GE(fd, 0);
  long long start = MonotonicMs();
  std::string got;
  int other = OpenWebSocket(webPort, got, 5000, "...[Hit Enter]...", "127.0.0.2");
  EXPECT_TRUE(Contains(got, "...[Hit Enter]...")) << got;
  // The call may take up to 5000 ms to be answered, but passing needs under 2000, so a node that
  // is freed late by a timeout in between still fails.
  EXPECT_LT(MonotonicMs() - start, 2000);
  if (other >= 0) close(other);
  // The silent connections stay open until the other call has been judged, otherwise they would
  // prove nothing.
  for (int fd : silent) close(fd);
}

TEST_F(WebLines, ABrowserCallerAppliesAndMeetsATelnetCallerInWhosOnline) {
  std::string why;
  if (BrowserOrXtermMissing(why)) GTEST_SKIP() << why;
  board.StartNode({"NODE1"});
  board.StartNode({"NODE2"});
  ASSERT_TRUE(WaitListening(webPort));

  TestCaller telnet(board.Port());
  ASSERT_TRUE(PassBanner(telnet));
  ASSERT_TRUE(PassDetection(telnet));
  ASSERT_TRUE(Apply(telnet, Applicant{.name = "Tess Telnet"}));
  // Tess has to be on line before the browser starts, as the script is given her name to look for.
  ASSERT_TRUE(ReachMainMenu(telnet, true));

  fs::create_directories(TOLVAN_ARTIFACT_DIR);
  const std::string shot = TOLVAN_ARTIFACT_DIR "/web-welcome.png";
  // The picture is kept outside the board's folder, so one from an earlier run could otherwise
  // pass the size check below.
  fs::remove(shot);
  const std::string out = board.Path("browser.out");
  pid_t browser = StartBrowser("call_board.mjs", {"call", "http://127.0.0.1:" + std::to_string(webPort) + "/", shot,
                                "Wendy Web", "Tess Telnet", board.Dir()},
                               out);
  ASSERT_GT(browser, 0);
  bool met = false;
  for (int waited = 0; waited < 90000 && !met; waited += 50) {
    // Reads Tess's output and paces the loop at the same time: 90000 ms in steps of 50 is at most
    // 1800 rounds.
    telnet.Drain(50);
    met = fs::exists(board.Path("web-online"));
    // Ends the wait early when the script has died. That call also reaps the process, and the
    // failed check below then stops the test before WaitBrowser would wait for it again.
    if (!met && waitpid(browser, nullptr, WNOHANG) == browser) break;
  }
  ASSERT_TRUE(met) << board.Read("browser.out");
  telnet.Type("w");
  EXPECT_TRUE(telnet.WaitFor("Wendy Web"));
  EXPECT_TRUE(telnet.WaitFor(kMainPrompt));
  // Written after Tess has seen Wendy in the list, so the browser's call need not last any longer.
  board.Write("telnet-done", "");
  ASSERT_EQ(WaitBrowser(browser, &telnet, 60000), 0) << board.Read("browser.out");
  const std::string report = board.Read("browser.out");
  EXPECT_TRUE(Contains(report, "\"title\":\"Tolvan Demo BBS\"")) << report;
  EXPECT_TRUE(Contains(report, "\u2554\u2550")) << report;  // the welcome box, drawn
  EXPECT_GT(fs::file_size(shot), 1000u);
  EXPECT_TRUE(LogShows(board, "node2.log", "-Charset UTF-8 (Web Terminal)"));
  // Tess applied first and is user 1, which makes Wendy user 2.
  EXPECT_TRUE(Contains(board.Read("user/2.dat"), "Wendy Web\r\n"));
  EXPECT_TRUE(LogOffFromMainMenu(telnet));
}

}  // namespace
}  // namespace tolvan::test

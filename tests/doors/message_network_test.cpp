#include "doors/message_network.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// NETEDIT gets the drop files and the line, and the node log gets one line with both times;
// the caller goes back to the message menu without a charge or a password. A board without
// the program says so.
TEST(MessageNetwork, RunsNetEditAndLogsOneLine) {
  for (bool installed : {true, false}) {
    TestNode t;
    t.node.log.Open(t.dir.path() + "/node1.log");
    t.node.call.online = true;
    t.node.call.userLoaded = true;
    t.node.call.minutesLeft = 30;
    t.node.call.connectSpeed = "9600";
    t.node.user.userName = "Jane Doe";
    t.clock.time = "21:00:01";
    if (installed) {
      std::string path =
          t.dir.Write("bin/NETEDIT", "#!/bin/sh\ncat \"$1/door.sys\" > seen.txt\nprintf 'Net!'\n");
      chmod(path.c_str(), 0755);
      t.line.onIdle = [&t] { t.clock.time = "21:03:09"; };
    }
    RunMessageNetwork(t.node);
    EXPECT_EQ(t.node.call.activity, "EchoMail");
    EXPECT_EQ(t.node.call.minutesLeft, 30);
    const std::string sent = t.Sent();
    EXPECT_NE(sent.find("Loading, Please Wait..."), std::string::npos);
    const std::string log = t.dir.Read("node1.log");
    if (installed) {
      EXPECT_NE(sent.find("Net!"), std::string::npos);
      EXPECT_EQ(log, "Loading EchoMail Door...[21:00:01] Returned. [21:03:09]\r\n");
      EXPECT_EQ(t.dir.Read("seen.txt").substr(0, 10), "Jane Doe\r\n");
    } else {
      EXPECT_NE(sent.find("EchoMail Is Not Installed."), std::string::npos);
    }
    EXPECT_FALSE(FileExists(t.dir.path() + "/node1/door.sys"));
  }
}

// The program hands the node its log lines and the minutes its own transfers took; both
// come after the node's line, and the files are gone afterwards.
TEST(MessageNetwork, TakesTheProgramsLogLinesAndTransferMinutes) {
  TestNode t;
  t.node.log.Open(t.dir.path() + "/node1.log");
  t.node.call.online = true;
  t.node.call.userLoaded = true;
  t.node.call.minutesLeft = 30;
  t.clock.time = "21:00:01";
  std::string path = t.dir.Write(
      "bin/NETEDIT",
      "#!/bin/sh\n"
      "printf '[QWK] one\\r\\n[QWK] two\\r\\n' > \"$TOLVAN_HOME/netedit$TOLVAN_NODE.log\"\n"
      "printf ' 3 \\r\\n' > \"$TOLVAN_HOME/netedit$TOLVAN_NODE.use\"\n");
  chmod(path.c_str(), 0755);
  RunMessageNetwork(t.node);
  EXPECT_EQ(t.node.call.minutesLeft, 27);
  EXPECT_EQ(t.dir.Read("node1.log"),
            "Loading EchoMail Door...[21:00:01] Returned. [21:00:01]\r\n[QWK] one\r\n[QWK] two\r\n");
  EXPECT_FALSE(FileExists(t.dir.path() + "/netedit1.log"));
  EXPECT_FALSE(FileExists(t.dir.path() + "/netedit1.use"));
}

}  // namespace
}  // namespace tolvan::test

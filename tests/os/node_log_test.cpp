#include "os/node_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

std::string ReadStream(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, n);
  return text;
}

// Whatever an entry holds, it is one CR LF line of visible text: a caller's name can neither
// start a forged entry nor send the sysop's terminal a sequence.
TEST(NodeLog, ControlBytesAreWrittenVisibly) {
  TempDir dir;
  NodeLog log;
  log.Open(dir.path() + "/node1.log");
  log.WriteLog("Username -> 'A\x1b[2JB' <- Entered");
  log.WriteLogPiece("[ Paging SysOp - \r\n[=] [Sysop] Successfully Logged In [=]");
  log.WriteLog("\x7f\x01 \xc4\xa7");
  log.Close();
  EXPECT_EQ(dir.Read("node1.log"),
            "Username -> 'A^[[2JB' <- Entered\r\n"
            "[ Paging SysOp - ^M^J[=] [Sysop] Successfully Logged In [=]^?^A \xc4\xa7\r\n");
}

// A headless node's journal copy: whole lines only, stamped, in UTF-8; the file as it was.
TEST(NodeLogMirror, WholeLinesStampedInUtf8) {
  TempDir dir;
  std::FILE* journal = std::tmpfile();
  ASSERT_NE(journal, nullptr);
  {
    NodeLog log;
    log.Open(dir.path() + "/node1.log");
    log.MirrorTo(journal);
    log.WriteLog("Caller From 127.0.0.1 On Telnet");
    log.WriteLogPiece("Logon At ");
    EXPECT_EQ(ReadStream(journal).find("Logon"), std::string::npos) << "half a line went out";
    std::fseek(journal, 0, SEEK_END);
    log.WriteLog("10:00 \xCD\xCD Ada");
  }
  const std::string copy = ReadStream(journal);
  std::fclose(journal);
  const std::regex form(
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d Caller From 127\\.0\\.0\\.1 On Telnet\n"
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d Logon At 10:00 \xE2\x95\x90\xE2\x95\x90 Ada\n");
  EXPECT_TRUE(std::regex_match(copy, form)) << copy;
  EXPECT_EQ(dir.Read("node1.log"),
            "Caller From 127.0.0.1 On Telnet\r\nLogon At 10:00 \xCD\xCD Ada\r\n");
}

}  // namespace
}  // namespace tolvan::test

#include "modem/charset_detect.h"

#include <gtest/gtest.h>

#include "harness/test_node.h"
#include "modem/cursor_report.h"

namespace tolvan::test {
namespace {

TEST(CursorReport, OnlyACompleteReportCounts) {
  struct Case {
    std::string bytes;
    bool found;
    int row, column;
  };
  const Case cases[] = {
      {"\x1b[12;40R", true, 12, 40},
      {"\r\r\x1b[3;1R", true, 3, 1},  // Enter typed before the answer
      {"\x1b\x1b[2;5R", true, 2, 5},  // a lone Escape key first
      {"\r", false, 0, 0},
      {"\x03", false, 0, 0},  // a TVX answer is no ANSI answer
      {"\x1b[;5R\x1b[5R\x1b[2;R", false, 0, 0},
      {"\x1b[12345;1R", false, 0, 0},  // no screen is that tall
      {"\x1bO2;3R[1;1R", false, 0, 0},
  };
  for (const Case& c : cases) {
    CursorReportParser parser;
    bool found = false;
    // Feed stands left of || so that it still gets the bytes after a report was found; the other
    // order would skip the call.
    for (char b : c.bytes) found = parser.Feed(static_cast<uint8_t>(b)) || found;
    EXPECT_EQ(found, c.found) << c.bytes;
    if (c.found) {
      EXPECT_EQ(parser.Report().row, c.row);
      EXPECT_EQ(parser.Report().column, c.column);
    }
  }
}

// A fake line that tells a terminal type and switches translation like the real one.
struct PeerLine : FakeLine {
  LinePeer peer;
  bool utf8 = false;
  LinePeer Peer() const override { return peer; }
  void SetUtf8(bool on) override { utf8 = on; }
  bool Utf8() const override { return utf8; }
};

// The whole decision, as the banner makes it.
void DetectCharset(Node& node) {
  if (!DecideCharsetAtOnce(node)) ProbeCharset(node);
}

struct CharsetTest : ::testing::Test {
  TempDir dir;
  PeerLine line;
  FakeConsole console;
  FakeClock clock;
  // Holds references to the line, console and clock, so it has to be declared after them.
  Node node{line, console, clock, dir.path()};

  CharsetTest() {
    node.settings.detectMs = 100;
    // Each clock reading moves time by 10 ms, so the 100 ms wait for a missing report ends after
    // about ten readings, without real waiting.
    clock.stepMs = 10;
    node.log.Open(dir.path() + "/node1.log");
  }
  // The terminal answers each cursor request with the given reports, in turn.
  void Answers(std::vector<std::string> reports) {
    // Requests are counted afresh in line.sent at each idle, and a report is fed only while fewer
    // were given than asked for. The second report therefore cannot arrive before the probe has
    // been sent. A new call to Answers starts again at the first report, but requests left in
    // line.sent still count, so clear it before reuse.
    line.onIdle = [this, reports, next = size_t{0}]() mutable {
      size_t asked = 0;
      for (size_t at = line.sent.find("\x1b[6n"); at != std::string::npos;
           at = line.sent.find("\x1b[6n", at + 1))
        ++asked;
      if (next < asked && next < reports.size()) line.Feed(reports[next++]);
    };
  }
};

TEST_F(CharsetTest, OneColumnForTheProbeMeansUtf8AndTheProbeIsErased) {
  Answers({"\x1b[1;1R", "\x1b[1;2R"});
  DetectCharset(node);
  EXPECT_TRUE(line.utf8);
  EXPECT_EQ(node.call.charsetFound, "UTF-8 (Detected)");
  // Ask for the position, send a two-byte UTF-8 letter, ask again, then return to the first
  // position and erase to the end of the line. The column went from 1 to 2, so both bytes were
  // drawn as one character; a CP437 terminal draws two and reports column 3.
  EXPECT_EQ(line.sent, "\x1b[6n\xC3\xA9\x1b[6n\x1b[1;1H\x1b[K");
}

TEST_F(CharsetTest, TwoColumnsNoAnswerOrABbsTerminalStayCp437) {
  Answers({"\x1b[1;1R", "\x1b[1;3R"});
  DetectCharset(node);
  EXPECT_FALSE(line.utf8);
  EXPECT_EQ(node.call.charsetFound, "CP437 (Detected)");

  line.sent.clear();
  Answers({});
  DetectCharset(node);
  EXPECT_EQ(node.call.charsetFound, "CP437 (No Cursor Report)");

  line.sent.clear();
  line.peer.terminalType = "SyncTERM";
  DetectCharset(node);
  EXPECT_EQ(node.call.charsetFound, "CP437 (Terminal Type)");
  EXPECT_EQ(line.sent, "");  // nothing probed
}

TEST_F(CharsetTest, TheSettingForcesEitherWayAndTheSshUserIsLogged) {
  line.peer.userName = "guest";
  node.settings.callerCharset = "utf8";
  DetectCharset(node);
  EXPECT_TRUE(line.utf8);
  EXPECT_EQ(node.call.charsetFound, "UTF-8 (Forced)");
  node.settings.callerCharset = "cp437";
  // These answers would mean UTF-8 if a probe ran, so staying CP437 with nothing sent shows that
  // the setting skips the probe.
  Answers({"\x1b[1;1R", "\x1b[1;2R"});
  DetectCharset(node);
  EXPECT_FALSE(line.utf8);
  EXPECT_EQ(line.sent, "");
  EXPECT_NE(dir.Read("node1.log").find("-SSH User: guest"), std::string::npos);

  line.peer.utf8Terminal = true;  // the web page, even against the setting
  DetectCharset(node);
  EXPECT_TRUE(line.utf8);
  EXPECT_EQ(node.call.charsetFound, "UTF-8 (Web Terminal)");
}

}  // namespace
}  // namespace tolvan::test

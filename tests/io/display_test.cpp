/*
 * Shows text files through a node and compares the exact bytes, and the sizes of the single sends,
 * that reach the caller. A recording line notes each send and can type a key after a chosen one,
 * which places a key press at a known point of the display. The tests cover the choice of file
 * variant, sending in chunks, stopping and pausing, missing files, character filtering and the
 * local screen.
 */
#include "io/display.h"

#include <gtest/gtest.h>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

// Records every send; can make the caller type a key after a given number of sends.
class RecordingLine : public FakeLine {
 public:
  void Write(std::string_view bytes) override {
    writes.push_back(bytes.size());
    FakeLine::Write(bytes);
    // The key arrives after exactly that many sends, counted since `writes` was last cleared. The
    // default -1 never matches a count.
    if (static_cast<int>(writes.size()) == typeAfter) Feed(typed);
  }
  std::vector<size_t> writes;
  int typeAfter = -1;
  std::string typed;
};

// The node inside `t` is tied to a plain FakeLine, so the fixture builds a second one on the
// recording line. It shares the console, clock and directory of `t` and takes over its settings
// and configuration.
struct Display : ::testing::Test {
  Display() : node(line, t.console, t.clock, t.dir.path()) {
    node.settings = t.node.settings;
    node.config = t.node.config;
    line.open = true;
    node.log.Open(t.dir.path() + "/node1.log");
  }
  std::string Log() const { return t.dir.Read("node1.log"); }

  TestNode t;
  RecordingLine line;
  Node node;
};

TEST_F(Display, VariantFollowsTheTerminal) {
  struct Case {
    bool ansi, tvx;
    const char* file;
  };
  // TVX counts only together with ANSI: a terminal with tvx but no ansi gets the plain .ASC file.
  for (const Case& c : {Case{true, true, "WELCOME.TVX"}, Case{true, false, "WELCOME.ANS"},
                        Case{false, false, "WELCOME.ASC"}, Case{false, true, "WELCOME.ASC"}}) {
    node.call.ansi = c.ansi;
    node.call.tvx = c.tvx;
    EXPECT_EQ(ScreenVariant(node, "WELCOME"), c.file);
  }
}

TEST_F(Display, BlockModeSendsChunksOf300) {
  struct Case {
    size_t length;
    std::vector<size_t> writes;
  };
  // A length of 300 must give one send with no empty one after it; 650 gives 300, 300 and 50.
  for (const Case& c : {Case{300, {300}}, Case{301, {300, 1}}, Case{650, {300, 300, 50}}}) {
    t.dir.Write("TEXT/BIG.ASC", std::string(c.length, 'x'));
    line.writes.clear();
    ShowTextFile(node, "BIG.ASC");
    EXPECT_EQ(line.writes, c.writes) << c.length;
  }
}

// What ANSI editors save: the picture, Ctrl-Z, a comment block and the 128-byte SAUCE record
// (its own ESC-free header, title, author, the file's size and its 80-column width).
std::string ArtWithSauce(const std::string& picture) {
  std::string comment = "COMNT" "Drawn for the board's log-on screen";
  comment.resize(5 + 64, ' ');
  // The fields add up to the record's 128 bytes: 7 + 35 + 20 + 20 + 8 + 4 + 6 + 4 + 2 + 22.
  std::string sauce = "SAUCE00";
  sauce += std::string("Welcome").append(28, ' ');                    // title, 35
  sauce += std::string("Artist").append(14, ' ');                     // author, 20
  sauce += std::string("Group").append(15, ' ');                      // group, 20
  sauce += "20261225";                                                // date
  const uint32_t size = picture.size();
  sauce += std::string(reinterpret_cast<const char*>(&size), 4);      // file size
  // The length is given because the literal holds zero bytes, at which a plain conversion would
  // stop. 0x50 is the 80 columns and 0x19 the 25 rows, low byte first.
  sauce += std::string("\x01\x01\x50\x00\x19\x00", 6);               // character/ANSI, 80x25
  sauce += std::string(4, '\0');                                      // tinfo3, tinfo4
  sauce += std::string("\x01\x00", 2);                                 // one comment line
  sauce += std::string(22, '\0');                                     // flags and font
  return picture + "\x1a" + comment + sauce;
}

TEST_F(Display, ArtEndsAtItsCtrlZ) {
  node.call.ansi = true;
  const std::string picture = "\x1b[2J\x1b[1;33mWelcome\r\n";
  const std::string art = ArtWithSauce(picture);
  // Checks the helper itself: Ctrl-Z, the comment mark, one 64-byte line and the record follow the
  // picture.
  ASSERT_EQ(art.size(), picture.size() + 1 + 5 + 64 + 128);
  t.dir.Write("TEXT/ART.ANS", art);
  ShowTextFile(node, "ART.ANS");
  EXPECT_NE(line.sent.find(picture), std::string::npos);
  EXPECT_EQ(line.sent.find("SAUCE"), std::string::npos);
  EXPECT_EQ(line.sent.find("COMNT"), std::string::npos);
  EXPECT_EQ(line.sent.find('\x1a'), std::string::npos);
}

// The file is exactly one chunk long, so the space arrives when nothing is left to send. It must
// be taken from the input all the same, or it would be left for whatever reads keys next.
TEST_F(Display, KeysAreLookedAtBeforeAnEmptyRest) {
  t.dir.Write("TEXT/FULL.ASC", std::string(300, 'x'));
  line.typeAfter = 1;
  line.typed = " ";
  ShowTextFile(node, "FULL.ASC");
  EXPECT_EQ(line.sent, std::string(300, 'x'));
  EXPECT_TRUE(line.input.empty());
}

TEST_F(Display, SpaceStopsAndTheEndStepsStillRun) {
  node.call.ansi = true;
  t.dir.Write("TEXT/NEWS.ANS", std::string(900, 'n'));
  line.typeAfter = 2;  // the colour, then the first chunk
  line.typed = " ";
  ShowTextFile(node, "NEWS.ANS");
  // Of the 900 bytes only the first chunk goes out. The move to row 24 and the colour reset follow
  // even after a stop.
  EXPECT_EQ(line.sent, "\x1b[37;1m" + std::string(300, 'n') + "\x1b[24;1H\x1b[37;0m");
  EXPECT_EQ(Log(), ")( Displayed [NEWS.ANS] )(\r\n");
  EXPECT_EQ(t.console.screen.Row(), 24);
  EXPECT_EQ(t.console.screen.Column(), 1);
  EXPECT_EQ(t.console.screen.Foreground(), 7);
  EXPECT_FALSE(node.call.statusBarSuspended);
}

TEST_F(Display, PauseWaitsForAKeyThenGoesOn) {
  t.dir.Write("TEXT/NEWS.ASC", std::string(900, 'n'));
  line.typeAfter = 1;
  line.typed = "p";
  // Runs while the node waits for input, so the "q" comes only once the "p" has really paused the
  // display.
  line.onIdle = [&] { line.Feed("q"); };
  ShowTextFile(node, "NEWS.ASC");
  EXPECT_EQ(line.sent, std::string(900, 'n'));
  EXPECT_GT(line.waits, 0);
}

TEST_F(Display, NewUserApplicationCannotBeStopped) {
  node.call.newUserInProgress = true;
  t.dir.Write("TEXT/NEWUSER.ASC", std::string(900, 'n'));
  line.Feed(" ");
  ShowTextFile(node, "NEWUSER.ASC");
  EXPECT_EQ(line.sent, std::string(900, 'n'));
  // The space is not just ignored but left in the input.
  EXPECT_EQ(line.input.size(), 1u);
}

TEST_F(Display, LocalSpaceStopsToo) {
  t.dir.Write("TEXT/NEWS.ASC", std::string(900, 'n'));
  t.console.Type(" ");
  ShowTextFile(node, "NEWS.ASC");
  // The key is there before the display starts and stops it ahead of the first chunk.
  EXPECT_EQ(line.sent, "");
}

TEST_F(Display, MissingFileIsReported) {
  node.call.ansi = true;
  node.call.noLineEnd = true;
  ShowTextFile(node, "NEWS.ANS");
  // The colour for the display goes out before the file is found missing, hence two colour codes
  // in a row. The log stays empty because nothing was displayed.
  EXPECT_EQ(line.sent,
            "\x1b[37;1m\x1b[31;1m\r\nFile ] NEWS.ANS [ Is Missing!\r\n - Please Inform Your "
            "SysOp! -\r\n\r\n");
  EXPECT_EQ(Log(), "");
  EXPECT_FALSE(node.call.statusBarSuspended);
}

TEST_F(Display, FilterModeStarsHighBytesOnBothSides) {
  node.call.userLoaded = true;
  node.call.graphicsAllowed = false;
  t.dir.Write("TEXT/MENU.ASC",
              "\xc9\xcd"
              "A\xbb");
  ShowTextFile(node, "MENU.ASC");
  EXPECT_EQ(line.sent, "**A*");
  // Filtered text goes out one byte per send, where block mode would have used a single send for
  // these four.
  EXPECT_EQ(line.writes.size(), 4u);
  EXPECT_EQ(t.console.screen.RowText(1), "**A*");
}

TEST_F(Display, LocalScreenRendersAnsi) {
  node.call.ansi = true;
  node.call.localMode = true;
  // The name on disk differs in case from the one asked for, so this also covers a lookup that
  // ignores case.
  t.dir.Write("TEXT/Logon.ans", "\x1b[2;5HX\x1b[33;1mY");
  ShowTextFile(node, "LOGON.ANS");
  EXPECT_EQ(line.sent, "");
  EXPECT_EQ(t.console.screen.RowText(2), "    XY");
  // Bright yellow is 14 in the screen's colour numbers. X lands in column 5 by the cursor move, so
  // Y is in column 6.
  EXPECT_EQ(t.console.screen.At(2, 6).fg, 14);
}

TEST_F(Display, StatusRowIsBlankedDuringTheDisplay) {
  node.call.online = true;
  t.console.screen.MoveTo(25, 1);
  t.console.screen.Write("old bar");
  t.console.screen.MoveTo(3, 3);
  t.dir.Write("TEXT/A.ASC", "a");
  ShowTextFile(node, "A.ASC");
  EXPECT_EQ(t.console.screen.RowText(25), "");
}

}  // namespace
}  // namespace tolvan::test

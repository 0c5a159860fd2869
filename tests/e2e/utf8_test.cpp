// Callers with terminals of today: a UTF-8 terminal gets the board's CP437 as Unicode and
// types UTF-8 back, a CP437 terminal still gets the bytes, and the terminal detection counts
// only real answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {
namespace {

// True when `bytes` is well-formed UTF-8 throughout (the forms the node sends: up to three
// bytes a character).
bool ValidUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const size_t more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 9;
    if (more == 9 || (more == 1 && c < 0xC2) || i + more >= bytes.size() + (more ? 0 : 1))
      return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

const std::string kDoubleTopLeft = "\u2554\u2550";  // CP437 0xC9 0xCD, the connect box
const std::string kSingleTopLeft = "\u250C";        // CP437 0xDA, the log-on box

TEST(Utf8Callers, AUtf8TerminalGetsUnicodeBoxesAndItsAccentedNameIsStoredAsCp437) {
  TestBoard board;
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port(), {.utf8 = true});
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(caller.WaitFor("ANSI Enabled!"));
  ASSERT_TRUE(PassDetection(caller));
  ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
  EXPECT_TRUE(Contains(caller.Transcript(), kDoubleTopLeft));
  EXPECT_TRUE(Contains(caller.Transcript(), kSingleTopLeft));
  EXPECT_FALSE(Contains(caller.Transcript(), "\xC9\xCD"));
  // The screen counts characters: the log-on box's right edge is at column 40.
  EXPECT_EQ(caller.Screen().At(3, 40).ch, 0xF0);
  EXPECT_TRUE(LogShows(board, "node1.log", "-ANSI Autodetected"));
  EXPECT_TRUE(LogShows(board, "node1.log", "-Charset UTF-8 (Detected)"));

  // "José Doe" typed in UTF-8, one byte at a time.
  Applicant jose{.name = "Jos\xC3\xA9 Doe"};
  caller.Type(jose.name);
  caller.Enter();
  ASSERT_TRUE(caller.WaitFor("Jos\xC3\xA9 Doe"));  // the echo, in UTF-8 again
  ASSERT_TRUE(PassPause(caller));
  ASSERT_TRUE(caller.WaitFor("Apply As A New User?"));
  caller.Type("y");
  ASSERT_TRUE(PassPause(caller));
  ASSERT_TRUE(caller.WaitFor("[Enter Your REAL FULL Name]"));
  caller.Type(jose.name);
  caller.Enter();
  ASSERT_TRUE(caller.WaitFor("Enter Your VOICE Phone Number"));
  caller.Close();
  ASSERT_TRUE(LogShows(board, "node1.log", "Username -> 'Jos\x82 Doe' <- Entered"));
  EXPECT_TRUE(ValidUtf8(caller.Transcript())) << caller.Transcript();
}

TEST(Utf8Callers, AUtf8CallerAppliesAndTheWholeCallIsValidUtf8) {
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port(), {.utf8 = true});
    ASSERT_TRUE(PassBanner(caller));
    ASSERT_TRUE(PassDetection(caller));
    ASSERT_TRUE(Apply(caller, Applicant{.name = "Ren\xC3\xA9 Fran\xC3\xA7ois"}));
    ASSERT_TRUE(ReachMainMenu(caller, true));
    ASSERT_TRUE(LogOffFromMainMenu(caller));
    EXPECT_TRUE(ValidUtf8(caller.Transcript()));
  }
  EXPECT_TRUE(board.Read("user/1.dat").starts_with("Ren\x82 Fran\x87ois\r\n"));
  EXPECT_EQ(board.Read("user/user.lst"), "Ren\x82 Fran\x87ois\r\n 1 \r\n");
}

TEST(Utf8Callers, ACp437TerminalStillGetsTheBytes) {
  TestBoard board;
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
  EXPECT_TRUE(Contains(caller.Transcript(), "\xC9\xCD\xC4"));
  EXPECT_FALSE(Contains(caller.Transcript(), kDoubleTopLeft));
  EXPECT_TRUE(LogShows(board, "node1.log", "-Charset CP437 (Detected)"));
}

TEST(Utf8Callers, ForcedUtf8ReachesEveryCallerEvenWithoutCursorAnswers) {
  TestBoard board;
  board.SetSetting("callerCharset", "utf8");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port(), {.answerCursorQuery = false, .utf8 = true});
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller, true, 'n'));
  ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
  EXPECT_TRUE(Contains(caller.Transcript(), kDoubleTopLeft));
  EXPECT_TRUE(ValidUtf8(caller.Transcript()));
  EXPECT_TRUE(LogShows(board, "node1.log", "-Charset UTF-8 (Forced)"));
}

TEST(Utf8Callers, ADoorsCp437TextIsTranslatedBothWays) {
  TestBoard board;
  // A door that draws a CP437 box corner and notes the byte it gets for one key.
  board.Write("bin/door1",
              "#!/bin/sh\nprintf '\\311\\315\\273\\r\\nKey: '\n"
              "dd bs=1 count=1 2>/dev/null | od -An -to1 > \"$TOLVAN_HOME/door-key.txt\"\n"
              "printf '\\r\\nDone\\r\\n'\n");
  chmod(board.Path("bin/door1").c_str(), 0755);
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port(), {.utf8 = true});
  ASSERT_TRUE(PassBanner(caller));
  ASSERT_TRUE(PassDetection(caller));
  ASSERT_TRUE(Apply(caller, Applicant{}));
  ASSERT_TRUE(ReachMainMenu(caller, true));
  caller.Type("o");
  ASSERT_TRUE(caller.WaitFor("Door #"));
  caller.Type("1");
  caller.Enter();
  ASSERT_TRUE(caller.WaitFor("\u2554\u2550\u2557\r\nKey: ")) << caller.Transcript();
  caller.Type("\xC3\xA9");
  ASSERT_TRUE(caller.WaitFor("Done"));
  EXPECT_TRUE(Contains(board.Read("door-key.txt"), "202"));  // 0x82, e acute in CP437
  EXPECT_TRUE(ValidUtf8(caller.Transcript()));
}

TEST(TerminalDetection, AnEnterDuringTheProbeIsNoAnsiAnswer) {
  TestBoard board;
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port(), {.answerCursorQuery = false});
  ASSERT_TRUE(caller.WaitFor("...[Hit Enter]..."));
  caller.Enter();
  caller.Enter();  // arrives while the node waits for the cursor report
  ASSERT_TRUE(caller.WaitFor("Do You Have ANSI Grafix? [Y/n] "));
  EXPECT_FALSE(Contains(caller.Transcript(), "ANSI Enabled!"));
  caller.Type("n");
  ASSERT_TRUE(caller.WaitFor("ANSI Disabled!"));
  EXPECT_TRUE(LogShows(board, "node1.log", "-ANSI Disabled"));
  EXPECT_TRUE(LogShows(board, "node1.log", "-Charset CP437 (No Cursor Report)"));
}

}  // namespace
}  // namespace tolvan::test

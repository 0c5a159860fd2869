/*
 * Plays a caller or the sysop through the bulletin area and checks what is sent, the node log, the
 * list in bulls.dat and the files in the text folder. BulletinBoard sets up a small board, and its
 * RunArea feeds keys until Q throws Enter for the main menu, then hands back the log. Most checks
 * follow that path; the last test calls the list functions directly from several threads. Runs in
 * one test share the same node, so files and list changes carry over from one to the next.
 */
#include "community/bulletins.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "data/bulletin_list.h"
#include "harness/key_script.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// A record is three lines: number, file, description. 1, 12 and 1x begin alike, so the first key
// alone cannot pick a record, and 1x shows that a selection need not be numeric.
constexpr const char* kList =
    "1\r\ntext/bull1.txt\r\nHouse Rules\r\n"
    "12\r\ntext/b12.txt\r\nTwelve\r\n"
    "1x\r\ntext/b1x.txt\r\nOdd One\r\n"
    "3\r\ntext/missing.txt\r\nGone\r\n";

// A node in the bulletin area of a small board: four records, one of them without its file.
struct BulletinBoard {
  BulletinBoard() {
    t.node.call.ansi = true;
    t.node.log.Open(t.dir.path() + "/node1.log");
    t.node.user.userName = "Ann Caller";
    t.node.user.ibmGraphics = "Yes";
    t.node.user.securityLevel = "50";
    // The level is held twice, as text in the user record and as a number in the call. Sysop() has
    // to change both to keep them in step.
    t.node.call.securityLevel = 50;
    t.dir.Write("bulls.dat", kList);
    t.dir.Write("TEXT/BULLMENU.ANS", "[the bulletin menu]");
    t.dir.Write("text/bull1.txt", "Be kind.\r\n");
    t.dir.Write("text/b12.txt", "Twelve.\r\n");
    t.dir.Write("text/b1x.txt", "Odd.\r\n");
  }
  void Sysop() {
    t.node.user.securityLevel = "99";
    t.node.call.securityLevel = 99;
  }
  // Runs the area with the keys until Q leaves it for the main menu; returns the node log.
  std::string RunArea(std::vector<std::string> keys) {
    keys.push_back("q");
    Script(t, keys);
    try {
      BulletinArea(t.node);
      ADD_FAILURE() << "the area returned";
    } catch (const Enter& e) {
      EXPECT_EQ(e.place, Place::MainMenu);
    } catch (const OutOfKeys&) {
      ADD_FAILURE() << "the area still waits for a key";
    }
    // The area must clear its flag even though it leaves by an exception.
    EXPECT_FALSE(t.node.call.inBulletins);
    // The whole log so far, including earlier runs on this node.
    return t.dir.Read("node1.log");
  }
  TestNode t;
};

// The board is a second base so that tests can use t and RunArea directly, while the plain struct
// can still be built afresh for each case of a table.
class BulletinsTest : public ::testing::Test, public BulletinBoard {};

TEST(BulletinAreaTest, TheTypedSelectionNamesTheRecord) {
  const struct {
    std::vector<std::string> keys;
    const char* read;  // the selection in the log; empty when nothing was read
  } cases[] = {
      {{"1", "\r", "x", "x"}, "1"},
      {{"1", " ", "x", "x"}, "1"},
      {{"1", "2", "x", "x"}, "12"},
      {{"1", "x", "x", "x"}, "1x"},
      {{"0"}, ""},
      {{"1", "\b"}, ""},
      {{"9", "\r"}, ""},  // no such record
  };
  for (const auto& c : cases) {
    // A new board for each case, so the log holds that case alone.
    BulletinBoard b;
    const std::string log = b.RunArea(c.keys);
    const std::string read = std::string("[Ann Caller] Read Bulletin [") + c.read + "]";
    EXPECT_EQ(log.find("] Read Bulletin [") != std::string::npos, *c.read != '\0') << log;
    if (*c.read) {
      EXPECT_NE(log.find(read), std::string::npos) << log;
    }
    // rfind with position 0 tests for a prefix: the listing is logged before any reading.
    EXPECT_EQ(log.rfind("[-] Listed Bulletin Selections [-]\r\n", 0), 0u) << log;
  }
}

TEST_F(BulletinsTest, ReadingToTheEndLogsItSpaceStopsItPPausesIt) {
  std::string log = RunArea({"1", "\r", "x ", "c"});  // the space waits behind the key that begins
  EXPECT_EQ(log.find("Read Bulletin"), std::string::npos);
  EXPECT_EQ(t.Sent().find("Be kind."), std::string::npos);
  // The log is emptied and opened again so that the next checks see the second run alone.
  t.dir.Write("node1.log", "");
  t.node.log.Open(t.dir.path() + "/node1.log");
  // The p is already waiting when the text starts and pauses it, k resumes, and x answers the
  // prompt at the end. Only a bulletin read to its end is logged.
  log = RunArea({"1", "\r", "xp", "k", "x"});
  EXPECT_NE(log.find("[Ann Caller] Read Bulletin [1]\r\n[House Rules]\r\n"), std::string::npos);
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("SPACE\x1b[32;1m] Aborts - [\x1b[37;1mP\x1b[32;1m] Pauses"),
            std::string::npos);
  EXPECT_NE(sent.find("Be kind.\r\n"), std::string::npos);
  EXPECT_NE(sent.find("Press Any Key To Continue..."), std::string::npos);
}

TEST_F(BulletinsTest, ACallerWithoutGraphicsSeesStars) {
  // Three box-drawing bytes, which must come out as three stars.
  t.dir.Write("text/bull1.txt", "\xda\xc4\xbf Box");
  t.node.user.ibmGraphics = "No";
  t.node.call.userLoaded = true;
  t.node.call.graphicsAllowed = false;
  RunArea({"1", "\r", "x", "x"});
  EXPECT_NE(t.Sent().find("*** Box"), std::string::npos);
}

// An art editor's SAUCE record and comment follow the Ctrl-Z; they are no part of the picture.
TEST_F(BulletinsTest, ABulletinEndsAtItsCtrlZ) {
  // The pieces are joined with + because the C of COMNT is a hex digit and would be taken into the
  // \x1a escape. The zero bytes need a counted string, as a literal would stop at the first.
  t.dir.Write("text/bull1.txt", std::string("\x1b[1mArt\r\n\x1a") + "COMNTdrawn by Ann" +
                                    "SAUCE00House Rules" + std::string(5, '\0'));
  const std::string log = RunArea({"1", "\r", "x", "x"});
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("Art\r\n"), std::string::npos);
  EXPECT_EQ(sent.find('\x1a'), std::string::npos);
  EXPECT_EQ(sent.find("SAUCE"), std::string::npos);
  EXPECT_EQ(sent.find("COMNT"), std::string::npos);
  EXPECT_EQ(t.Local().find("SAUCE"), std::string::npos);
  EXPECT_NE(log.find("Read Bulletin [1]"), std::string::npos);
}

TEST_F(BulletinsTest, MissingListNumberOrFileSaySo) {
  // Record 3 exists but its file does not, while 9 has no record at all; the two cases must be
  // told apart in the message.
  RunArea({"3", "\r", "x", "9", "\r"});
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("Bulletin Not Found"), std::string::npos);
  EXPECT_NE(sent.find("Bulletin Not Available"), std::string::npos);
  RemoveFile(t.dir.path() + "/bulls.dat");
  RunArea({"1", "\r"});
  EXPECT_NE(t.Sent().find("Bulletin Not Available"), std::string::npos);
}

TEST_F(BulletinsTest, AddAndDeleteOnlyEchoForOtherCallers) {
  RunArea({"a", "d", "?"});
  const std::string sent = t.Sent();
  for (const char* word : {"Add Bulletin\r\n", "Del Bulletin\r\n", "List Bulletins\r\n"})
    EXPECT_NE(sent.find(word), std::string::npos) << word;
  // The question for a number would mean the add or delete had really begun for a caller at level
  // 50.
  EXPECT_EQ(sent.find("Bulletin Number"), std::string::npos);
  EXPECT_EQ(t.dir.Read("bulls.dat"), kList);
}

TEST_F(BulletinsTest, TheSysopAddsABulletinWithItsText) {
  Sysop();
  // Number, file name, description, then text up to an empty line, and y to confirm. The name is
  // stored with text/ in front and the description capitalised, but the text itself is kept as
  // typed.
  RunArea({"a", Typed("5"), Typed("bull5.txt"), Typed("new arrivals"), Typed("Line one"),
           Typed("Line two"), "\r", "y"});
  EXPECT_EQ(t.dir.Read("bulls.dat"),
            std::string(kList) + "5\r\ntext/bull5.txt\r\nNew Arrivals\r\n");
  EXPECT_EQ(t.dir.Read("text/bull5.txt"), "Line one\r\nLine two\r\n");
  EXPECT_NE(t.dir.Read("node1.log").find("[-] Added Bulletin [5] [New Arrivals] [-]"),
            std::string::npos);
  // An existing file in the text folder is used as it is.
  RunArea({"a", Typed("6"), Typed("bull1.txt"), Typed("Rules Again"), "y"});
  EXPECT_NE(t.dir.Read("bulls.dat").find("6\r\ntext/bull1.txt\r\nRules Again\r\n"),
            std::string::npos);
  EXPECT_EQ(t.dir.Read("text/bull1.txt"), "Be kind.\r\n");
}

TEST_F(BulletinsTest, TheSysopsAddRefusesNumbersInUseAndNamesOutsideTheTextFolder) {
  Sysop();
  // Number 7 is free, so in the later rows it is the file name, the missing text or the final n
  // that stops the add. A name may hold no path, no leading dot and no second dot.
  const std::vector<std::vector<std::string>> attempts = {
      {Typed("0")},
      {Typed("x1")},
      {Typed("12")},  // not a number, or one in use
      {Typed("7"), Typed("../escape.txt")},
      {Typed("7"), Typed("sub/b.txt")},
      {Typed("7"), Typed("..\\b.txt")},
      {Typed("7"), Typed(".hidden")},
      {Typed("7"), Typed("a.b.c")},
      {Typed("7"), Typed("/etc/passwd")},
      {Typed("7"), Typed("new.txt"), Typed("Desc"), "\r"},  // no text: nothing added
      {Typed("7"), Typed("new.txt"), Typed("Desc"), Typed("x"), "\r", "n"},  // not confirmed
  };
  for (const auto& keys : attempts) {
    std::vector<std::string> all = {"a"};
    all.insert(all.end(), keys.begin(), keys.end());
    RunArea(all);
    // Compared after each attempt, byte for byte, so a failure names the number that caused it.
    EXPECT_EQ(t.dir.Read("bulls.dat"), kList) << keys[0];
  }
  EXPECT_FALSE(FileExists(t.dir.path() + "/escape.txt"));
  // Text typed before the n must not have reached the disk either.
  EXPECT_FALSE(FileExists(t.dir.path() + "/text/new.txt"));
  EXPECT_FALSE(FileExists(t.dir.path() + "/text/sub"));
}

TEST_F(BulletinsTest, TheSysopDeletesARecordAndItsFileOnlyInsideTheTextFolder) {
  Sysop();
  // The first y removes the record, the second its file. The other records keep their order and
  // their exact bytes.
  RunArea({"d", Typed("12"), "y", "y"});
  EXPECT_EQ(t.dir.Read("bulls.dat"),
            "1\r\ntext/bull1.txt\r\nHouse Rules\r\n1x\r\ntext/b1x.txt\r\nOdd One\r\n"
            "3\r\ntext/missing.txt\r\nGone\r\n");
  EXPECT_FALSE(FileExists(t.dir.path() + "/text/b12.txt"));
  EXPECT_NE(t.dir.Read("node1.log").find("[-] Deleted Bulletin [12] [Twelve] [-]"),
            std::string::npos);
  // Kept when the sysop says no, and always when the file lies outside the text folder.
  RunArea({"d", Typed("1x"), "y", "n"});
  EXPECT_TRUE(FileExists(t.dir.path() + "/text/b1x.txt"));
  t.dir.Write("outside.txt", "not a bulletin");
  // The path starts with text/ but leads out of it through the two dots, so looking at the prefix
  // is not enough. The record still goes; the file stays.
  t.dir.Write("bulls.dat", "4\r\ntext/../outside.txt\r\nSneaky\r\n");
  RunArea({"d", Typed("4"), "y", "y"});
  EXPECT_EQ(t.dir.Read("bulls.dat"), "");
  EXPECT_TRUE(FileExists(t.dir.path() + "/outside.txt"));
  EXPECT_NE(t.Sent().find("Outside TEXT"), std::string::npos);
}

TEST(BulletinListTest, RecordsAddedAtOnceByManyNodesAreAllKept) {
  TestNode t;
  t.dir.Write("bulls.dat", "1\r\ntext/a.txt\r\nCut Short");  // the sysop's editor left no end
  std::vector<std::thread> nodes;
  for (int n = 0; n < 4; ++n)
    nodes.emplace_back([&t, n] {
      for (int i = 0; i < 10; ++i) {
        // Thread 0 takes 10 to 19 and thread 3 takes 40 to 49, so no two threads ask for the same
        // number and every add must succeed.
        const std::string number = std::to_string(10 + n * 10 + i);
        EXPECT_TRUE(AddBulletin(t.node, {number, "text/" + number, "Bulletin " + number}));
      }
    });
  for (auto& node : nodes) node.join();
  // 10 is in use by now, so the add is refused and the first description stays.
  EXPECT_FALSE(AddBulletin(t.node, {"10", "text/again", "Again"}));
  const std::string list = t.dir.Read("bulls.dat");
  // The unfinished record must have been given its line end before anything was added after it.
  EXPECT_EQ(list.rfind("1\r\ntext/a.txt\r\nCut Short\r\n", 0), 0u);
  for (int number = 10; number < 50; ++number) {
    auto found = FindBulletin(t.node, std::to_string(number));
    ASSERT_TRUE(found) << number;
    EXPECT_EQ(found->description, "Bulletin " + std::to_string(number));
  }
}

}  // namespace
}  // namespace tolvan::test

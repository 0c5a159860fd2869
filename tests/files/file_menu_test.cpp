/*
 * Plays a caller through the file section: SetUp writes four areas and a caller at level 50, Run
 * feeds scripted keys, and the tests search the text sent and check the node's state afterwards.
 * The section keeps waiting for keys, so a script ends by an exception thrown out of RunCall. One
 * TestNode holds the directory, line, clock and node, so a test that calls Run repeatedly carries
 * its state from one run to the next.
 */
#include "files/file_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <memory>

#include "files/area_choice.h"
#include "harness/test_node.h"
#include "node/dispatcher.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// Thrown both when the keys run out and when the caller leaves for the main menu, so Run cannot
// tell the two endings apart.
struct OutOfKeys {};

// A record is seven lines: name, description, size, uploader, date, time and the \xA7 mark that
// closes it. Records(2) lists F0.TXT and F1.TXT.
std::string Records(int count, const std::string& date = "01-15-2025") {
  std::string data;
  for (int i = 0; i < count; ++i)
    data += "F" + std::to_string(i) + ".TXT\r\nFile " + std::to_string(i) +
            "\r\n 100\r\nSysop\r\n" + date + "\r\n12:00:00\r\n\xA7\r\n";
  return data;
}

class FileMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Five lines per area: number, name, list name, directory and required level. The caller's
    // level 50 opens areas 1 and 3 (level 0) and closes 2 and 4 (level 99).
    t.dir.Write("areas.dat",
                "1\r\nFirst\r\nfirst\r\nfiles/first\r\n0\r\n"
                "2\r\nHidden\r\nhidden\r\nfiles/hidden\r\n99\r\n"
                "3\r\nThird\r\nthird\r\nfiles/third\r\n0\r\n"
                "4\r\nTop\r\ntop\r\nfiles/top\r\n99\r\n");
    t.dir.Write("data/first.dat", Records(2));
    t.dir.Write("data/hidden.dat", Records(1));
    // Sixty records pass the spinner's steps at 25 and 50 and fill more than three pages of 17
    // rows.
    t.dir.Write("data/third.dat", Records(60));
    t.dir.Write("data/top.dat", "");
    // F1.TXT is listed but deliberately not written, which the offline test relies on.
    t.dir.Write("files/first/F0.TXT", "zero");
    t.node.user.userName = "Ann Caller";
    t.node.user.cityState = "Bergen";
    t.node.user.password = "x";
    t.node.user.ibmGraphics = "Yes";
    t.node.call.userLoaded = true;
    t.node.call.userNumber = 1;
    t.node.call.securityLevel = 50;
    t.node.call.minutesLeft = 45;
    t.node.ext.lastCallDate = "01-01-2025";
    t.node.places[Place::FileMenu] = FileMenu;
    t.node.places[Place::MainMenu] = [](Node&) { throw OutOfKeys{}; };
  }

  // Runs the file section from the main menu's F with `keys`, one per wait, until they are
  // used up; returns what the caller was sent.
  std::string Run(std::vector<std::string> keys) {
    // The hook stays in t.line after Run returns, so it shares ownership of the queue instead of
    // referring to a local.
    auto queue = std::make_shared<std::deque<std::string>>(keys.begin(), keys.end());
    t.line.onIdle = [this, queue] {
      if (t.line.transparent) return;  // a program has the line
      if (queue->empty()) throw OutOfKeys{};
      t.line.Feed(queue->front());  // "" lets one wait pass with nothing typed
      queue->pop_front();
    };
    EXPECT_THROW(RunCall(t.node, Place::FileMenu), OutOfKeys);
    return t.Sent();
  }

  void Program(const std::string& name, const std::string& script) {
    std::string path = t.dir.Write("bin/" + name, "#!/bin/sh\n" + script + "\n");
    chmod(path.c_str(), 0755);
  }

  TestNode t;
};

TEST_F(FileMenuTest, PromptAndAreaMovesSkipClosedAreas) {
  // From area 1 the keys go to 3, stay at 3, return to 1 and stay at 1; the last key tries the
  // closed command.
  std::string sent = Run({"]", "]", "[", "[", "*"});
  EXPECT_NE(sent.find("[ 2 Files ]"), std::string::npos);
  EXPECT_NE(sent.find("<First>"), std::string::npos);
  EXPECT_NE(sent.find("( 45 Left )"), std::string::npos);
  EXPECT_NE(sent.find("File Menu/?=Help"), std::string::npos);
  // Up from 1 passes the hidden area 2; up again finds only the closed 4 and stays.
  EXPECT_NE(sent.find("[ 60 Files ]"), std::string::npos);
  EXPECT_NE(sent.find("Highest Area!"), std::string::npos);
  EXPECT_NE(sent.find("Lowest Area!"), std::string::npos);
  EXPECT_EQ(sent.find("Hidden"), std::string::npos);
  EXPECT_EQ(sent.find("Add Files"), std::string::npos);  // * below level 99
  EXPECT_EQ(t.node.call.currentArea.areaNumber, 1);
}

TEST_F(FileMenuTest, TheSpinnerTurnsEveryTwentyFiveFiles) {
  t.node.call.currentArea.area = FileArea{3, "Third", "third", "files/third", 0};
  CountAreaFiles(t.node);
  std::string sent = t.Sent();
  EXPECT_NE(sent.find("Scanning [\xB3]"), std::string::npos);
  EXPECT_NE(sent.find("\b\b/]"), std::string::npos);
  EXPECT_NE(sent.find("\b\b\xC4]"), std::string::npos);
  // The backslash is the figure after \xC4 and would need a 75th file; 60 files turn the spinner
  // only twice.
  EXPECT_EQ(sent.find("\\]"), std::string::npos);
  EXPECT_EQ(t.node.call.currentArea.fileCountText, " 60");

  t.node.call.currentArea.area = FileArea{1, "First", "first", "files/first", 0};
  CountAreaFiles(t.node);
  // Sent gives only the text since its previous call, so the turns of the 60-file count do not
  // show up here.
  EXPECT_EQ(t.Sent().find("/]"), std::string::npos);
}

TEST_F(FileMenuTest, AMissingListIsCreatedEmpty) {
  RemoveFile(t.dir.path() + "/data/first.dat");
  // With no keys the first wait ends the run, so everything checked comes from entering the
  // section.
  std::string sent = Run({});
  EXPECT_NE(sent.find("No Files In First"), std::string::npos);
  EXPECT_TRUE(FileExists(t.dir.path() + "/data/first.dat"));
  EXPECT_NE(sent.find("[ 0 Files ]"), std::string::npos);
}

TEST_F(FileMenuTest, AreaTableHidesClosedAreasAndRefusesThem) {
  std::string sent = Run({"a", "2", "\r", "\r"});
  EXPECT_EQ(sent.find("Hidden"), std::string::npos);
  EXPECT_NE(sent.find("Third"), std::string::npos);
  // The refused 2 then an empty entry: area 1.
  EXPECT_EQ(t.node.call.currentArea.areaNumber, 1);
  EXPECT_EQ(t.node.call.currentArea.area.name, "First");
}

TEST_F(FileMenuTest, ADownloadIsCreditedOnlyWhenTheProgramSucceeds) {
  struct Case {
    const char* script;
    // The failing case has to come first: a success leaves user/1.ext on disk, and the failing
    // case expects no such file.
    double files;
    const char* shown;
  } cases[] = {{"exit 1", 0, "-Transfer Was Aborted!"}, {"exit 0", 1, "-Transmitted"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Program("zmodem-d", c.script);
    t.node.ext.downloadFiles = 0;
    t.node.call.minutesLeft = 45;
    t.clock.stepMs = 100;  // lets the wait for the protocol's last bytes end
    // The name goes in one key per wait, z picks the protocol, and the empty entries let later
    // waits pass without input.
    std::string sent = Run({"d", "F", "0", ".", "T", "X", "T", "\r", "z", "", "", "", "", ""});
    EXPECT_NE(sent.find(c.shown), std::string::npos);
    EXPECT_EQ(t.node.ext.downloadFiles, c.files);
    EXPECT_EQ(t.node.call.minutesLeft, 44);  // the time is charged either way
    EXPECT_EQ(FileExists(t.dir.path() + "/user/1.ext"), c.files > 0);
  }
}

TEST_F(FileMenuTest, AListedFileMissingOnDiskIsOffline) {
  std::string sent = Run({"d", "F", "1", ".", "T", "X", "T", "\r"});
  EXPECT_NE(sent.find("That File Is Currently Offline."), std::string::npos);
}

// The viewer runs only for an archive of the current area; every other entry is told why.
TEST_F(FileMenuTest, TheArchiveViewerSaysWhyItShowsNothing) {
  t.dir.Write("files/first/HERE.ZIP", "PK");
  t.dir.Write("files/OUT.ZIP", "PK");  // beside the area, not in it
  // The script echoes its argument, so the expected text proves both that the viewer ran and that
  // here.zip reached it as HERE.ZIP.
  Program("VIEWZIP", "echo \"viewing $1\"");
  const struct {
    const char* entry;
    const char* said;
  } cases[] = {
      {"here.zip", "viewing HERE.ZIP"},
      {"gone.zip", "Sorry, That Filename Could Not Be Found In This Area!"},
      {"../out.zip", "Sorry, That Filename Could Not Be Found In This Area!"},
      {"F0.TXT", "Sorry, Only ZIP, ARJ, LZH And ARC Archives Can Be Viewed!"},
      {"A.Z", "Sorry, Only ZIP, ARJ, LZH And ARC Archives Can Be Viewed!"},
  };
  for (const auto& c : cases) {
    const std::string sent = Run({"v", std::string(c.entry) + "\r"});
    EXPECT_NE(sent.find(c.said), std::string::npos) << c.entry << ": " << sent;
  }
  // An empty entry backs out without any of the refusals.
  EXPECT_EQ(Run({"v", "\r"}).find("Sorry"), std::string::npos);
}

TEST_F(FileMenuTest, TheListPagesAfterSeventeenRows) {
  t.node.call.ansi = true;
  // The first key moves to area 3, since the two files of area 1 would never fill a page.
  std::string sent = Run({"]", "l", "\r", "\r", "\r", "q"});
  EXPECT_NE(sent.find("Listed Files \xAF"), std::string::npos);
  EXPECT_NE(sent.find(" 17\x1b"), std::string::npos);
  EXPECT_NE(sent.find("Next Page"), std::string::npos);
}

}  // namespace
}  // namespace tolvan::test

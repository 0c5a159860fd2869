// tolvan-screens: a board's own sources drawn into its own TEXT/, and nothing else touched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

namespace fs = std::filesystem;

const std::string kSource = TOLVAN_SOURCE_DIR;
const std::string kTool = kSource + "/tools/screens/tolvan-screens";

// Returns the raw status from std::system, so callers compare it with zero and nothing else. The
// tool's output is discarded.
int DrawScreens(const std::string& board) {
  const std::string command = "python3 '" + kTool + "' '" + board + "' >/dev/null 2>&1";
  return std::system(command.c_str());
}

struct Screens : ::testing::Test {
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a machine without Python reports
    // no failure.
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    // The tool draws into a copy, so the board in the source tree stays as it was.
    fs::copy(kSource + "/board", board.path(), fs::copy_options::recursive);
  }
  // A missing file reads as empty text.
  std::string Read(const std::string& relative) { return TryReadFile(board.path() + "/" + relative).value_or(""); }
  TempDir board;
};

TEST_F(Screens, TheDemoBoardsScreensAreDrawnFromItsSources) {
  // The old screens go first, so one the tool fails to draw can't pass as its copied self.
  // TEXT/src is a directory and stays, as it holds the sources.
  for (const auto& entry : fs::directory_iterator(board.path() + "/TEXT"))
    if (entry.is_regular_file()) fs::remove(entry.path());
  ASSERT_EQ(DrawScreens(board.path()), 0);
  int screens = 0;
  for (const auto& entry : fs::directory_iterator(kSource + "/board/TEXT")) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    // The two fallbacks differ, so a file unreadable on both sides doesn't compare as equal.
    EXPECT_EQ(Read("TEXT/" + name), TryReadFile(entry.path().string()).value_or("?"))
        << name << " is out of date: run tools/screens/tolvan-screens board";
    ++screens;
  }
  // Must be changed whenever a screen is added to or removed from board/TEXT.
  EXPECT_EQ(screens, 60);
}

// The sysop's edit reaches the screen, the board's names are drawn in, and the lists,
// users and messages stay byte for byte.
TEST_F(Screens, OnlyTheBoardsOwnScreensChange) {
  const std::string list = Read("data/general.dat") +
                           CrLfLines({"MYFILE.ZIP", "Added By Hand", " 1234", "Sysop",
                                      "12-25-2026", "10:00:00", "\xa7"});
  board.Write("data/general.dat", list);
  std::string settings = Read("system.cnf");
  for (auto [from, to] : {std::pair{"bbsName = Tolvan Demo BBS", "bbsName = Harbour Lights"},
                          std::pair{"sysopName = Sysop", "sysopName = Ada Quill"}}) {
    const size_t at = settings.find(from);
    // Stops here if the shipped settings change their wording; replace would throw on npos.
    ASSERT_NE(at, std::string::npos) << from;
    settings.replace(at, std::string(from).size(), to);
  }
  board.Write("system.cnf", settings);
  std::string news = Read("TEXT/src/NEWS.txt");
  news += "\n  {yellow}Our own news line\n";
  board.Write("TEXT/src/NEWS.txt", news);
  const std::string before = Read("TEXT/MAINMENU.ASC");

  ASSERT_EQ(DrawScreens(board.path()), 0);
  EXPECT_EQ(Read("data/general.dat"), list);
  EXPECT_NE(Read("TEXT/NEWS.ASC").find("Our own news line"), std::string::npos);
  EXPECT_NE(Read("TEXT/INFO.ASC").find("Harbour Lights runs on Tolvan; your SysOp is Ada Quill."),
            std::string::npos);
  const std::string menu = Read("TEXT/MAINMENU.ASC");
  EXPECT_NE(menu.find("HARBOUR LIGHTS"), std::string::npos);
  EXPECT_EQ(menu.find("DEMO"), std::string::npos);
  // Harbour Lights is one letter shorter than Tolvan Demo BBS, so the drawing has to make up the
  // difference.
  EXPECT_EQ(menu.size(), before.size()) << "the drawn rows keep their width";
}

TEST_F(Screens, ABrokenSourceWritesNothing) {
  board.Write("TEXT/src/NEWS.txt", "{purple}not a colour\n");
  const std::string before = Read("TEXT/MAINMENU.ANS");
  // The fault is in NEWS, but the screen removed is another one. If it came back, the tool would
  // have written some screens despite the error.
  fs::remove(board.path() + "/TEXT/MAINMENU.ANS");
  EXPECT_NE(DrawScreens(board.path()), 0);
  EXPECT_FALSE(fs::exists(board.path() + "/TEXT/MAINMENU.ANS"));
  // Shows that the screen was there before the removal, so its absence isn't due to a wrong name.
  EXPECT_FALSE(before.empty());
}

}  // namespace
}  // namespace tolvan::test

// The tools of the node's own keyboard: the console menu, the sysop window and the shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "console/console.h"
#include "sysop/drop_to_dos.h"
#include "sysop/local_console_menu.h"
#include "sysop/sysop_bench.h"
#include "sysop/sysop_window.h"

namespace tolvan::test {
namespace {

const std::string kEsc(1, keys::kEscape), kEnter(1, keys::kEnter);

// The items form three rows of three, numbered 1 to 9 from the top left. A step over an edge stays
// in its row or column: left from 1 gives 3, up from 1 gives 7. A key that is no arrow leaves the
// selection alone.
TEST(LocalConsoleMenu, ArrowsWrapWithinTheRowAndColumn) {
  struct Case {
    int from;
    std::string arrow;
    int to;
  } cases[] = {
      {1, keys::kLeft, 3},  {1, keys::kUp, 7},    {7, keys::kDown, 1}, {9, keys::kRight, 7},
      {5, keys::kLeft, 4},  {5, keys::kRight, 6}, {5, keys::kUp, 2},   {5, keys::kDown, 8},
      {3, keys::kRight, 1}, {2, keys::kUp, 8},    {4, "x", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(MoveGridSelection(c.from, c.arrow), c.to) << c.from;
}

TEST(LocalConsoleMenu, EscapeSelectsReturnAndTheCallerSeesOnlyTheNotices) {
  SysopBench b;
  int toggles = 0;
  b.node.hooks.toggleChat = [&toggles](Node&) { ++toggles; };
  // The menu must give this flag back as it found it, or the rest of the password would be echoed
  // in clear.
  b.node.call.inputMasked = true;  // the caller was typing a password
  // Item 6 (Toggle Chat), then Escape back to item 1 and Enter.
  for (const std::string& key : {keys::kDown, keys::kRight, keys::kRight, kEnter, kEsc, kEnter})
    b.console.Press(key);
  LocalConsoleMenu(b.node);
  EXPECT_EQ(toggles, 1);
  const std::string sent = b.Sent();
  EXPECT_TRUE(Has(sent, "SysOp Is Working, Wait..."));
  EXPECT_TRUE(Has(sent, "SysOp Is Done, Thank You!"));
  EXPECT_FALSE(Has(sent, "Return To BBS"));
  EXPECT_TRUE(b.node.call.inputMasked);
}

TEST(LocalConsoleMenu, TheGridIsDrawnWithTheSelectionHighlighted) {
  SysopBench b;
  // Set inside the callback and tested at the end, so that the test can't pass without the grid
  // having been looked at.
  bool checked = false;
  b.console.Press(keys::kRight);
  b.Then([&b, &checked] {
    // Item 2's cell has the double frame; item 1's the single one.
    EXPECT_EQ(b.console.screen.At(1, 27).ch, 0xC9);
    // In CP437 0xC9 is the upper left corner of a double frame and 0xDA that of a single one.
    EXPECT_EQ(b.console.screen.At(1, 5).ch, 0xDA);
    EXPECT_TRUE(Has(b.console.screen.RowText(2), "User Editor"));
    EXPECT_TRUE(Has(b.console.screen.RowText(8), "Drop BBS To DOS"));
    checked = true;
  });
  b.SysopPresses(kEsc);
  b.SysopPresses(kEnter);
  LocalConsoleMenu(b.node);
  EXPECT_TRUE(checked);
}

// Right and Enter open item 2, the User Editor, and 'q' leaves it. The caller's six bytes are
// already waiting on the line, so an editor that read from there would take them as commands.
TEST(LocalConsoleMenu, TheUserEditorFromTheConsoleTakesOnlyTheSysopsKeys) {
  SysopBench b;
  LoadUser(b.node, 2);
  b.line.Feed("e\b\b99\r");  // the caller tries to raise the own level
  for (const std::string& key : {keys::kRight, kEnter, std::string("q"), kEsc, kEnter})
    b.console.Press(key);
  LocalConsoleMenu(b.node);
  EXPECT_EQ(b.RecordLine(2, 14), "50");
  EXPECT_EQ(b.line.input.size(), 6u);  // still waiting to be read
  // The restriction to the console's keys must end with the menu, or the caller could no longer
  // type.
  EXPECT_FALSE(b.node.call.localKeysOnly);
  EXPECT_TRUE(Has(b.Log(), ">> Entered User Editor"));
}

// Field 1 takes whole numbers from 1 to 99, while field 2 also takes a fraction and field 6 an
// exponent. Each case has its own bench, so no entry builds on an earlier one.
TEST(SysopWindow, EntriesOutsideTheirRangeAreRefused) {
  struct Case {
    int field;
    std::string typed;
    bool taken;
  } cases[] = {
      {1, "99", true},   {1, "1", true},    {1, "0", false},   {1, "100", false}, {1, "5x", false},
      {1, "7.5", false}, {2, "12.6", true}, {2, "abc", false}, {3, "7", true},    {6, "1e3", true},
  };
  for (const Case& c : cases) {
    SysopBench b;
    EXPECT_EQ(ApplyWindowEntry(b.node, c.field, c.typed), c.taken) << c.field << c.typed;
  }
  SysopBench b;
  ApplyWindowEntry(b.node, 2, "12.6");
  // 12.6 is rounded to the nearest minute; cutting it off would give 12.
  EXPECT_EQ(b.node.call.minutesLeft, 13);
  ApplyWindowEntry(b.node, 3, "7");
  EXPECT_EQ(b.node.ext.downloadFiles, 7);
  // The count is held as a number and as text with a leading blank, and one entry must change
  // both.
  EXPECT_EQ(b.node.ext.downloadFilesText, " 7");
}

// The first key, '1', picks the field and "42" is the value, which Enter applies and Escape leaves
// behind. The new level must reach both the stored user record and the running call.
TEST(SysopWindow, ALevelTypedLocallyIsSavedAndTheCallerSeesNoForm) {
  SysopBench b;
  LoadUser(b.node, 2);
  b.console.Type("142");
  b.console.Press(kEnter);
  b.console.Press(kEsc);
  SysopWindow(b.node);
  EXPECT_EQ(b.RecordLine(2, 14), "42");
  EXPECT_EQ(b.node.call.securityLevel, 42);
  const std::string sent = b.Sent();
  EXPECT_TRUE(Has(sent, "SysOp Is Working, Please Wait..."));
  EXPECT_TRUE(Has(sent, "Sysop Has Returned, Thank You."));
  EXPECT_FALSE(Has(sent, "Users Security Level"));
  EXPECT_TRUE(b.console.screen.CursorVisible());
  EXPECT_TRUE(Has(b.Log(), ">> SysOp Window Opened <<"));
}

// Puts a small script in the shell's place. It writes shell.txt, so the file's content shows
// whether DropToDos really started it.
struct ShellBench : SysopBench {
  ShellBench() {
    dir.Write("bin/DROPDOSL", "echo local > shell.txt\n");
    // The script needs its execute permission before it can be started as a program.
    chmod((dir.path() + "/bin/DROPDOSL").c_str(), 0755);
  }
  void Drop() {
    DropToDos(node);
    shellRan = Has(dir.Read("shell.txt"), "local");
  }
  bool shellRan = false;
};

// Two separate grounds for refusal: an empty dosPassword closes the shell even in local mode, and
// a remote caller is turned away before any password prompt appears.
TEST(DropToDos, TheShellIsClosedWithoutAPasswordOrTheSystemPassword) {
  ShellBench noPassword;
  noPassword.node.call.localMode = true;
  noPassword.node.config.dosPassword = "";
  noPassword.Drop();
  EXPECT_FALSE(noPassword.shellRan);
  EXPECT_TRUE(Has(noPassword.Sent() + noPassword.Local(), "The Shell Is Closed"));

  ShellBench remote;  // a caller who was never asked for the system password
  remote.Drop();
  EXPECT_TRUE(Has(remote.Sent(), "The Shell Is Closed On This Board"));
  EXPECT_FALSE(Has(remote.Sent(), "Drop To Dos Password"));
  EXPECT_TRUE(Has(remote.Log(), ">> Drop To DOS Refused: The Shell Is Closed <<"));
}

TEST(DropToDos, AttemptsAreLoggedWithoutTheTypedText) {
  ShellBench b;
  b.node.call.localMode = true;
  b.SysopTypes("guess\r");
  // After the wrong guess an empty entry ends the prompt, and the shell must still not have run.
  b.SysopTypes("\r");
  b.Drop();
  EXPECT_FALSE(b.shellRan);
  EXPECT_TRUE(Has(b.Log(), ">> Wrong Drop To DOS Password Entered <<"));
  EXPECT_FALSE(Has(b.Log(), "GUESS"));

  // A second bench gives the right password a log and a shell.txt of its own, untouched by the
  // failed attempt.
  ShellBench right;
  right.node.call.localMode = true;
  right.SysopTypes("dosdemo\r");
  right.Drop();
  EXPECT_TRUE(right.shellRan);
  EXPECT_TRUE(Has(right.Log(), ">> Dropped To DOS At [12:00:00] <<"));
  EXPECT_TRUE(Has(right.Log(), ">> Returned From DOS [12:00:00] <<"));
  EXPECT_FALSE(Has(right.Log(), "DOSDEMO"));
  EXPECT_TRUE(Has(right.Local(), "Type 'EXIT' To Return.."));
}

}  // namespace
}  // namespace tolvan::test

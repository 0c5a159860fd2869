/*
 * Drives PageSysop on a scripted node and checks the menu it goes back to, the text sent, the log
 * and the flags left in the call. The page leaves by throwing Enter, which Page() turns into a
 * Place to compare. Keys queued with CallerTypes or SysopPresses arrive when the node waits for
 * input, while line.Feed and console.Press supply theirs beforehand. A wait after the last step
 * throws OutOfSteps, which Page() does not catch, so a missing key fails the test instead of
 * hanging it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "console/console.h"
#include "mail/send_mail.h"
#include "sysop/page_sysop.h"
#include "sysop/sysop_bench.h"

namespace tolvan::test {
namespace {

// Runs the page; returns where it went back to.
Place Page(SysopBench& b) {
  try {
    PageSysop(b.node);
  } catch (const Enter& e) {
    return e.place;
  }
  // Logon is a place no test here expects, so the caller's own comparison fails as well.
  ADD_FAILURE() << "the page returned instead of entering a menu";
  return Place::Logon;
}

TEST(PageSysop, WhileTheSysopIsAwayTheCallerIsOfferedANote) {
  struct Case {
    std::string key;
    bool hookWired;
    bool noteWritten;
  } cases[] = {{"\r", true, true}, {"Y", true, true}, {"n", true, false}, {"\r", false, false}};
  for (const Case& c : cases) {
    SysopBench b;
    b.node.call.sysopAvailable = false;
    bool wrote = false, inFlow = false;
    if (c.hookWired) {
      // The lambda holds references to locals of this pass, which is sound because the hook runs
      // inside Page(b). It samples pagerOffFlow during the note; the flag must be down again once
      // the page has left.
      b.node.hooks.noteToSysop = [&](Node& n) {
        wrote = true;
        inFlow = n.call.pagerOffFlow;
      };
    }
    b.CallerTypes("x" + c.key);  // other keys are ignored
    EXPECT_EQ(Page(b), Place::MainMenu);
    EXPECT_EQ(wrote, c.noteWritten) << c.key;
    if (wrote) {
      EXPECT_TRUE(inFlow);
    }
    EXPECT_FALSE(b.node.call.pagerOffFlow);
    EXPECT_TRUE(b.node.call.chatRequested);
    // A page made while the sysop is away leaves the count at 0, so it uses up none of the pages
    // allowed per call.
    EXPECT_EQ(b.node.call.pageCount, 0);
    EXPECT_TRUE(Has(b.Log(), "[ Paging SysOp - < Pager Turned Off > ]\r\n"));
    EXPECT_TRUE(Has(b.Local(), "Leave Sysop Email? [Y/n]"));
  }
}

// With no account to take the note ("Bad Username!") the page still goes back to the menu
// it came from.
TEST(PageSysop, ANoteWithNoAccountToTakeItStillReturnsToTheMenu) {
  SysopBench b;
  b.node.settings.identity.sysopName = "Nobody Here";  // and the caller is user 1
  b.node.hooks.noteToSysop = NoteToSysop;
  b.node.call.sysopAvailable = false;
  b.node.call.inFileMenu = true;
  b.CallerTypes("y");
  EXPECT_EQ(Page(b), Place::FileMenu);
  EXPECT_TRUE(Has(b.Sent(), "Bad Username!"));
  EXPECT_FALSE(b.node.call.pagerOffFlow);
}

TEST(PageSysop, TheFourthPageOfACallDoesNotRing) {
  SysopBench b;
  b.node.call.sysopAvailable = true;
  // Three pages are already counted, which makes this one the fourth.
  b.node.call.pageCount = 3;
  EXPECT_EQ(Page(b), Place::MainMenu);
  EXPECT_TRUE(Has(b.Sent(), "< Too Many Pages! >"));
  EXPECT_TRUE(Has(b.Log(), "[ Paging SysOp - < Too Many Pages > ]"));
  EXPECT_EQ(b.console.bells, 0);
}

TEST(PageSysop, OnlyALocalKeyAnswersTwentyRings) {
  SysopBench b;
  b.node.call.sysopAvailable = true;
  b.node.call.inFileMenu = true;
  b.line.Feed("x");  // the caller's key does not answer
  EXPECT_EQ(Page(b), Place::FileMenu);
  EXPECT_EQ(b.console.bells, 20);
  EXPECT_TRUE(Has(b.Sent(), " - [Not Available!]"));
  EXPECT_TRUE(Has(b.Log(), "[ Paging SysOp - No Answer! (Not Around..) ]"));
  EXPECT_TRUE(b.node.call.chatRequested);

  SysopBench answered;
  answered.node.call.sysopAvailable = true;
  answered.node.call.chatRequested = true;
  // The space is waiting before the ring starts and answers it. F10 is a queued step, so it
  // arrives when the chat waits for a key, and ends it.
  answered.console.Press(" ");
  answered.SysopPresses(std::string(1, keys::kF10));
  EXPECT_EQ(Page(answered), Place::MainMenu);
  EXPECT_TRUE(Has(answered.Log(), "[ Paging SysOp - Pager Answered ]"));
  EXPECT_TRUE(Has(answered.Log(), "( Chat Mode Entered At "));
  EXPECT_FALSE(answered.node.call.chatRequested);
  EXPECT_EQ(answered.node.call.pageCount, 0);
}

TEST(PageSysop, TheExternalPagerRunsInsteadOfTheRing) {
  SysopBench b;
  b.node.call.sysopAvailable = true;
  b.node.config.externalPager = "Yes";
  b.dir.Write("bin/chatcall", "echo paged > paged.txt\n");
  // The pager is started as a program, so the script needs its execute bit; ASSERT stops here
  // because the later checks depend on it.
  ASSERT_EQ(chmod((b.dir.path() + "/bin/chatcall").c_str(), 0755), 0);
  b.node.call.inMessageMenu = true;
  EXPECT_EQ(Page(b), Place::MessageMenu);
  // The script writes to a relative path, so finding the file here also shows that it ran in the
  // bench's directory.
  EXPECT_EQ(b.dir.Read("paged.txt"), "paged\n");
  EXPECT_TRUE(Has(b.Sent(), "(Exiting For External Pager...)"));
  EXPECT_EQ(b.console.bells, 0);
}

TEST(PageSysop, GoesBackToTheMenuItCameFrom) {
  struct Case {
    bool message, file, matrix;
    // Rows with several flags set fix the precedence: message menu, then file menu, then matrix,
    // with the main menu when none is set.
    Place place;
  } cases[] = {{false, false, false, Place::MainMenu},
               {true, true, true, Place::MessageMenu},
               {false, true, true, Place::FileMenu},
               {false, false, true, Place::Matrix}};
  for (const Case& c : cases) {
    CallState call;
    call.inMessageMenu = c.message;
    call.inFileMenu = c.file;
    call.inMatrix = c.matrix;
    EXPECT_EQ(PageReturnPlace(call), c.place);
  }
}

TEST(SpecialPage, PlaysThirtyFiveNotes) {
  SysopBench b;
  SpecialPage(b.node);
  EXPECT_EQ(b.console.bells, 35);
  EXPECT_TRUE(Has(b.Sent(), "Paging "));
}

}  // namespace
}  // namespace tolvan::test

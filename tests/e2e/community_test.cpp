// The board's shared screens over telnet: bulletins, the BBS list, the auto-message, the
// user list and the information screen, what one caller leaves there reaching the next, and
// the matrix front door.
#include <gtest/gtest.h>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

constexpr int kMatrixLine = 9;      // tolvan.cnf: matrixLogon
constexpr int kBulletinsLine = 14;  // tolvan.cnf: bulletinsAtLogon

// Takes a new caller from connecting to the main menu. The steps run left to right and stop at the
// first that fails. The last argument is true here after an application, while the returning sysop
// below passes false.
bool SignUp(TestCaller& caller, const Applicant& who) {
  return PassBanner(caller) && PassDetection(caller) && Apply(caller, who) &&
         ReachMainMenu(caller, true);
}

// Types a key at a prompt once it is shown.
bool KeyAt(TestCaller& caller, const char* prompt, const std::string& key) {
  // Waiting first keeps the key from reaching an earlier prompt. True means only that the key was
  // sent, so a caller of this function has to wait for the board's answer itself.
  if (!caller.WaitFor(prompt)) return false;
  caller.Type(key);
  return true;
}

// An empty text sends Enter alone, which is how the sysop test ends the text of a bulletin.
bool LineAt(TestCaller& caller, const char* prompt, const std::string& text) {
  if (!KeyAt(caller, prompt, text)) return false;
  caller.Enter();
  return true;
}

constexpr const char* kBulletinPrompt = "Selection (A/D/Q/?/#)";
constexpr const char* kBbsPrompt = "A)dd R)ead N)etMail Q)uit";
constexpr const char* kAutoPrompt = "R)ead W)rite Q)uit";

// At the bulletin prompt: reads bulletin `number` and waits for the prompt again.
bool ReadBulletin(TestCaller& caller, const std::string& number, const char* shows) {
  // The number is typed without waiting, so the bulletin prompt must already have been seen. It is
  // seen again before this returns, so the next command can be typed straight away.
  caller.Type(number);
  caller.Enter();
  return KeyAt(caller, "Any Key To Begin...", "x") && caller.WaitFor(shows) &&
         KeyAt(caller, "Press Any Key To Continue...", "x") && caller.WaitFor(kBulletinPrompt);
}

TEST(Community, WhatOneCallerLeavesTheNextOneSees) {
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    // One node serves this whole test, so Bob has to log off and his line has to go out of scope
    // before Ann can be taken.
    TestCaller bob(board.Port());
    ASSERT_TRUE(SignUp(bob, Applicant{.name = "Bob Writer", .city = "Oslo, Norway"}));
    ASSERT_TRUE(LogOffFromMainMenu(bob));
  }
  TestCaller ann(board.Port(), {.connectTimeoutMs = 15000});
  ASSERT_TRUE(SignUp(ann, Applicant{.name = "Ann Reader", .city = "Tromso, Norway"}));

  // Bulletins
  ann.Type("p");
  ASSERT_TRUE(ann.WaitFor(kBulletinPrompt));
  EXPECT_TRUE(Contains(ann.Transcript(), "House Rules"));
  EXPECT_TRUE(Contains(ann.Transcript(), "Files & Doors"));
  ASSERT_TRUE(ReadBulletin(ann, "1", "HOUSE RULES"));
  EXPECT_TRUE(LogShows(board, "node1.log", "[Ann Reader] Read Bulletin [1]\r\n[House Rules]"));
  // No bulletin has number 7. The board answers with one line and goes back to its prompt without
  // the two key pauses that ReadBulletin expects.
  ann.Type("7");
  ann.Enter();
  ASSERT_TRUE(ann.WaitFor("Bulletin Not Available"));
  ASSERT_TRUE(KeyAt(ann, kBulletinPrompt, "q"));
  ASSERT_TRUE(ann.WaitFor(kMainPrompt));

  // The BBS list
  ann.Type("b");
  ASSERT_TRUE(KeyAt(ann, kBbsPrompt, "r"));
  ASSERT_TRUE(ann.WaitFor("Harbour Light - Files, Doors And Late Chats"));
  ASSERT_TRUE(KeyAt(ann, kBbsPrompt, "a"));
  ASSERT_TRUE(ann.WaitFor("xxx-xxx-xxxx"));
  ann.Drain(100);
  // The fields are paced by short drains instead of by prompts. The lower case and the form feed
  // are deliberate: the file must end up with "Synchro" and "The Night Owl - Doors".
  for (const char* field : {"555-777-1234", "synchro", "the night owl\x0c - doors"}) {
    ann.Type(field);
    ann.Enter();
    ann.Drain(100);
  }
  ASSERT_TRUE(KeyAt(ann, "Is All The Above Correct? [y/N] ", "y"));
  ASSERT_TRUE(ann.WaitFor("Saved!"));
  ASSERT_TRUE(KeyAt(ann, kBbsPrompt, "q"));
  ASSERT_TRUE(ann.WaitFor(kMainPrompt));
  // "Chats" ends the entry that was already there, so this also shows that the new one is added
  // after it, as three lines.
  EXPECT_TRUE(Contains(board.Read("text/bbslist.txt"),
                       "Chats\r\n555-777-1234\r\nSynchro\r\nThe Night Owl - Doors\r\n"));

  // The auto-message
  ann.Type("a");
  ASSERT_TRUE(KeyAt(ann, kAutoPrompt, "r"));
  ASSERT_TRUE(ann.WaitFor("Welcome To The Tolvan Demo Board!"));
  ASSERT_TRUE(KeyAt(ann, kAutoPrompt, "w"));
  ASSERT_TRUE(ann.WaitFor("Enter Your AutoMessage Now"));
  // Cursor and clear-screen codes, a TVX code, a substitution and a colour.
  const char* lines[] = {"Hello From Ann",
                         "Wipe\x1b[2J\x1b[1;1H\x0c\x02"
                         "0101Out",
                         "|4Red |Uname", ""};
  // One line goes to each "=> " prompt, the last of them empty. The second literal is split after
  // \x02 because a hex escape would otherwise take in the digits that follow.
  for (const char* line : lines) {
    ASSERT_TRUE(ann.WaitFor("=> "));
    ann.Type(line);
    ann.Enter();
  }
  ASSERT_TRUE(KeyAt(ann, "Is This Correct? [y/N] ", "y"));
  ASSERT_TRUE(ann.WaitFor("Done!"));
  ASSERT_TRUE(KeyAt(ann, kAutoPrompt, "q"));
  ASSERT_TRUE(ann.WaitFor(kMainPrompt));
  // The control bytes are gone but the printable rest of each sequence stays as text, so ESC [2J
  // leaves "[2J". The |U is dropped and leaves "name", while the colour code |4 is kept. Message
  // lines end in a bare CR, and the first line names the writer.
  EXPECT_EQ(board.Read("text/auto.msg"),
            "Ann Reader\r\nHello From Ann\rWipe[2J[1;1H0101Out\r|4Red name\r\r\n");

  // The user list and the information screen
  ann.Type("u");
  ASSERT_TRUE(ann.WaitFor("Computer Type"));
  // The main prompt comes after the list, so the names are looked for once the list has been sent.
  ASSERT_TRUE(ann.WaitFor(kMainPrompt));
  EXPECT_TRUE(ann.WaitForScreen("[Bob Writer"));
  EXPECT_TRUE(ann.WaitForScreen("][Oslo, Norway"));
  EXPECT_TRUE(ann.WaitForScreen("[Ann Reader"));
  EXPECT_TRUE(ann.WaitForScreen("][Tromso, Norway"));
  ann.Type("i");
  ASSERT_TRUE(KeyAt(ann, "Press A Key For System Description...", "x"));
  ASSERT_TRUE(ann.WaitFor("About This Board"));
  ASSERT_TRUE(PassPause(ann));
  ASSERT_TRUE(ann.WaitFor(kMainPrompt));
  ASSERT_TRUE(LogOffFromMainMenu(ann));

  // The next caller, with the bulletins at log-on. Ann's application note went to Bob, the
  // board's first account; his mailbox is not what this call is about.
  board.SetConfigLine("tolvan.cnf", kBulletinsLine, "Yes");
  RemoveFile(board.Path("user/1.eml"));
  TestCaller next(board.Port(), {.connectTimeoutMs = 15000});
  ASSERT_TRUE(PassBanner(next) && PassDetection(next));
  // Bob's application named no password, so SECRET7 has to be the one that Applicant fills in by
  // default.
  ASSERT_TRUE(LineAt(next, "[Name/User #]", "Bob Writer") && LineAt(next, "[Password]", "SECRET7"));
  ASSERT_TRUE(ReachMailCheck(next, false));
  // The auto-message came before the mail check: Ann's words, her colour, none of her codes.
  const std::string& seen = next.Transcript();
  const size_t from = seen.rfind("AutoMessage From");
  // Has to be fatal, as substr throws when it is given npos as its start.
  ASSERT_NE(from, std::string::npos);
  // Cuts out just the message, from its last heading to the pause after it. The checks for absent
  // codes and for Bob's name would fail on the rest of the call, which has both clear-screens and
  // his log-on.
  const std::string message = seen.substr(from, seen.find("Hit A Key", from) - from);
  EXPECT_TRUE(Contains(message, "Ann Reader"));
  EXPECT_TRUE(Contains(message, "Wipe[2J[1;1H0101Out"));
  // The stored |4 is turned into a colour sequence only when the message is shown, here bright
  // red.
  EXPECT_TRUE(Contains(message, "\x1b[31;1mRed name"));
  EXPECT_FALSE(Contains(message, "\x0c"));
  EXPECT_FALSE(Contains(message, "\x02"));
  EXPECT_FALSE(Contains(message, "Bob Writer"));  // |U would have shown the reader's name

  ASSERT_TRUE(KeyAt(next, "Press Any Key For Bulletins Menu...", "x"));
  ASSERT_TRUE(next.WaitFor(kBulletinPrompt));
  ASSERT_TRUE(ReadBulletin(next, "2", "FILES AND DOORS"));
  next.Type("q");
  ASSERT_TRUE(next.WaitFor(kMainPrompt));
  next.Type("b");
  ASSERT_TRUE(KeyAt(next, kBbsPrompt, "r"));
  ASSERT_TRUE(next.WaitFor("The Night Owl - Doors"));
  ASSERT_TRUE(KeyAt(next, kBbsPrompt, "q"));
  ASSERT_TRUE(next.WaitFor(kMainPrompt));
  EXPECT_TRUE(next.WaitForScreen("555-777-1234"));
  ASSERT_TRUE(LogOffFromMainMenu(next));
}

TEST(Community, TheSysopAddsAndDeletesABulletinOverTelnet) {
  TestBoard board;
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(SignUp(caller, Applicant{.name = "Sid Sysop"}));
    ASSERT_TRUE(LogOffFromMainMenu(caller));
  }
  // Sid is the first to sign up, so his record is user/1.dat. It is changed between his two calls,
  // and the log-on that follows has the extra System Password step.
  board.SetConfigLine("user/1.dat", 14, "99");
  TestCaller sysop(board.Port(), {.connectTimeoutMs = 15000});
  ASSERT_TRUE(PassBanner(sysop) && PassDetection(sysop));
  ASSERT_TRUE(LineAt(sysop, "[Name/User #]", "Sid Sysop") &&
              LineAt(sysop, "[Password]", "SECRET7"));
  ASSERT_TRUE(LineAt(sysop, "System Password", "SYSDEMO"));
  ASSERT_TRUE(ReachMainMenu(sysop, false));
  sysop.Type("p");
  ASSERT_TRUE(KeyAt(sysop, kBulletinPrompt, "a"));
  ASSERT_TRUE(LineAt(sysop, "Bulletin Number (1-99) : ", "3"));
  // A name with a path is refused before a description is asked for, and the board returns to the
  // bulletin prompt. The second try therefore starts over with "a" and the number.
  ASSERT_TRUE(LineAt(sysop, "File Name In TEXT      : ", "../../escape.txt"));
  ASSERT_TRUE(sysop.WaitFor("Give A Plain File Name"));
  ASSERT_TRUE(KeyAt(sysop, kBulletinPrompt, "a"));
  ASSERT_TRUE(LineAt(sysop, "Bulletin Number (1-99) : ", "3"));
  ASSERT_TRUE(LineAt(sysop, "File Name In TEXT      : ", "bull3.txt"));
  ASSERT_TRUE(LineAt(sysop, "Description            : ", "door news"));
  ASSERT_TRUE(LineAt(sysop, ": ", "The door game has a new high score."));
  // The empty line ends the text and brings up the question whether to keep it.
  ASSERT_TRUE(LineAt(sysop, ": ", ""));
  ASSERT_TRUE(KeyAt(sysop, "? [y/N] ", "y"));
  ASSERT_TRUE(sysop.WaitFor("Bulletin Added"));
  ASSERT_TRUE(sysop.WaitFor(kBulletinPrompt));
  // Reads the new bulletin back in the same call, so the list in use and the file on disk must
  // both have it.
  ASSERT_TRUE(ReadBulletin(sysop, "3", "new high score"));
  sysop.Type("d");
  ASSERT_TRUE(LineAt(sysop, "Delete Bulletin Number : ", "3"));
  // The first yes removes the entry from the list, and the second, asked separately, removes its
  // text file.
  ASSERT_TRUE(KeyAt(sysop, "? [y/N] ", "y"));
  ASSERT_TRUE(KeyAt(sysop, "Delete Its File Too? [y/N] ", "y"));
  ASSERT_TRUE(sysop.WaitFor("File Deleted"));
  ASSERT_TRUE(KeyAt(sysop, kBulletinPrompt, "q"));
  ASSERT_TRUE(sysop.WaitFor(kMainPrompt));
  ASSERT_TRUE(LogOffFromMainMenu(sysop));
  // An entry is three lines: number, path and title. After adding and deleting number 3, the two
  // that were there before must be unchanged.
  EXPECT_EQ(board.Read("bulls.dat"),
            "1\r\ntext/bull1.txt\r\nHouse Rules\r\n2\r\ntext/bull2.txt\r\nFiles And Doors\r\n");
  EXPECT_FALSE(FileExists(board.Path("text/bull3.txt")));
  // Taken from the text folder, "../../escape.txt" would land one level above the board's folder,
  // which is where this looks.
  EXPECT_FALSE(FileExists(board.Path("../escape.txt")));
  const std::string log = board.Read("node1.log");
  EXPECT_TRUE(Contains(log, "[-] Added Bulletin [3] [Door News] [-]"));
  EXPECT_TRUE(Contains(log, "[Sid Sysop] Read Bulletin [3]\r\n[Door News]"));
  EXPECT_TRUE(Contains(log, "[-] Deleted Bulletin [3] [Door News] [-]"));
}

TEST(Community, TheMatrixFrontDoorLeadsToTheLogon) {
  TestBoard board;
  board.SetConfigLine("tolvan.cnf", kMatrixLine, "Yes");
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(PassBanner(caller));
    ASSERT_TRUE(caller.WaitFor("Front Door"));
    // Two wrong keys, then the screen again resets the count.
    for (const char* key : {"x", "y", "?"}) ASSERT_TRUE(KeyAt(caller, "Matrix #[?]: ", key));
    ASSERT_TRUE(caller.WaitFor("Front Door"));
    // This is the third wrong key of the call but the first since "?". Had the count not been
    // reset, the line would close here and the next prompt would not come.
    ASSERT_TRUE(KeyAt(caller, "Matrix #[?]: ", "z"));
    // Choice 2 shows a screen of its own and comes back to the front door, while choice 1 goes on
    // to the log-on.
    ASSERT_TRUE(KeyAt(caller, "Matrix #[?]: ", "2"));
    ASSERT_TRUE(caller.WaitFor("you called at 9600"));
    ASSERT_TRUE(KeyAt(caller, "Press any key to return...", "x"));
    ASSERT_TRUE(caller.WaitFor("Front Door"));
    ASSERT_TRUE(KeyAt(caller, "Matrix #[?]: ", "1"));
    ASSERT_TRUE(caller.WaitFor("ANSI Enabled!"));
    ASSERT_TRUE(PassPause(caller));  // the welcome screen
    ASSERT_TRUE(caller.WaitFor("[Name/User #]"));
  }
  const std::string log = board.Read("node1.log");
  EXPECT_TRUE(Contains(log, "-ANSI Autodetected (At Matrix)"));
  EXPECT_TRUE(Contains(log, ")( Displayed [MATRIX.ANS] )("));
  EXPECT_TRUE(Contains(log, "Loading System Two ... Returned."));

  SCOPED_TRACE("a silent terminal, three wrong keys");
  // With no reply to the cursor query the board takes the terminal for one without ANSI, so it
  // shows MATRIX.ASC in place of MATRIX.ANS.
  TestCaller plain(board.Port(), {.answerCursorQuery = false, .connectTimeoutMs = 15000});
  ASSERT_TRUE(PassBanner(plain));
  // No "?" comes between these, so the third wrong key ends the call.
  for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(KeyAt(plain, "Matrix #[?]: ", key));
  EXPECT_TRUE(plain.WaitClosed());
  // The log still holds the first call, but that one logged ANSI as detected and showed the .ANS
  // screen, so these two lines must come from the silent terminal.
  EXPECT_TRUE(LogShows(board, "node1.log", "-ANSI Disabled (At Matrix)"));
  EXPECT_TRUE(LogShows(board, "node1.log", ")( Displayed [MATRIX.ASC] )("));
}

}  // namespace
}  // namespace tolvan::test

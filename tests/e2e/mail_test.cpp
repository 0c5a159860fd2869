// Private mail over telnet on a copy of the demo board: one member mails another, who reads
// and deletes it at the next log-on; the full-screen editor's cursor keys; the new user's note
// and N to the sysop; two nodes mailing one user at the same moment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/mail_record.h"
#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {
namespace {

// Plays whole telnet calls against a separate board for each test, then checks the mailbox files
// those calls leave behind. SignUp comes first, since the order of sign-ups gives the user
// numbers: the second name becomes user 2, whose mail Mailbox reads from user/2.eml. Call brings a
// connection through banner and detection, and from there a test waits for a prompt before it
// types the answer to it. Mailboxes are read only after the writer is back at a menu, when the
// mail has been saved.
constexpr const char* kPassword = "SECRET7";

// Gives null when the banner or the detection fails, so a test must check the pointer before using
// it. ASSERT_TRUE cannot stand in here, because it returns without a value and this function has
// one to return.
std::unique_ptr<TestCaller> Call(const TestBoard& board) {
  auto caller =
      std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 15000});
  if (!PassBanner(*caller) || !PassDetection(*caller)) return nullptr;
  return caller;
}

// A new member signs up and hangs up again.
void SignUp(const TestBoard& board, const std::string& name) {
  auto caller = Call(board);
  ASSERT_TRUE(caller);
  ASSERT_TRUE(Apply(*caller, Applicant{.name = name, .password = kPassword}));
  // With true the helper also gets through the applicant's note to the sysop. Tests that write
  // this note themselves pass false. The note lands in user 1's mailbox and counts in the sizes
  // checked there.
  ASSERT_TRUE(ReachMainMenu(*caller, true)) << name;
  ASSERT_TRUE(LogOffFromMainMenu(*caller));
}

std::vector<MailRecord> Mailbox(const TestBoard& board, int number) {
  return ParseMailbox(board.Read("user/" + std::to_string(number) + ".eml")).mails;
}

// A cursor key with its three bytes in three TCP segments.
void Arrow(TestCaller& caller, char final, char introducer = '[') {
  for (char c : {'\x1b', introducer, final}) {
    caller.Press(std::string(1, c));
    // Without the pause TCP could join the bytes in one segment, and the node would no longer have
    // to put the sequence together. An ESC on its own opens the editor's menu, so the node must
    // tell the two apart.
    usleep(40 * 1000);
  }
}

// Ann becomes user 1, Bob user 2 and Cy user 3. The calls follow one another on a single node, and
// Bob's mailbox file is checked between the writing and the reading.
TEST(Mail, OneMemberMailsAnotherWhoReadsAndDeletesIt) {
  TestBoard board;
  board.StartNode({"NODE1"});
  for (const char* name : {"Ann Able", "Bob Baker", "Cy Clark"}) SignUp(board, name);

  {
    SCOPED_TRACE("Ann writes to Bob, fixing a word with the arrow keys");
    auto ann = Call(board);
    ASSERT_TRUE(ann && LogOn(*ann, "Ann Able", kPassword));
    ann->Type("e");
    ASSERT_TRUE(ann->WaitFor("[Enter User's Name]"));
    ann->Type("bob baker");
    ann->Enter();
    ASSERT_TRUE(ann->WaitFor("Use The Full-Screen Editor?"));
    ann->Type("y");
    ASSERT_TRUE(ann->WaitFor("Please Enter The ["));
    ann->Type("lunch plans");
    ann->Enter();
    // The name was typed in small letters; the account is found all the same and shown as it was
    // signed up.
    ASSERT_TRUE(ann->WaitFor("Bob Baker"));
    ASSERT_TRUE(ann->WaitFor("For Menu!"));
    ann->Type("Meet me at the cafe");
    ann->Enter();
    ann->Type("at nine tonight");
    // The second line has 15 characters, so the cursor stands just after them, and 15 characters
    // into the first line is the 'c' ("Meet me at the " is 15 long). Two steps left and two right,
    // one of them in the other form, come back to it. If one key were lost, the new word would
    // land in the wrong place.
    Arrow(*ann, 'A');  // up to the 'c' of cafe
    Arrow(*ann, 'D');
    Arrow(*ann, 'D');
    Arrow(*ann, 'C', 'O');  // application cursor mode sends ESC O C
    Arrow(*ann, 'C');
    // The editor overtypes: the four letters replace "cafe" and nothing is pushed to the right.
    ann->Type("park");
    ASSERT_TRUE(ann->WaitForScreen("Meet me at the park"));
    Arrow(*ann, 'B');
    ann->Press("\x1b");
    ASSERT_TRUE(ann->WaitFor("Options"));
    ann->Type("s");
    ASSERT_TRUE(ann->WaitFor("Saving Your Message"));
    ASSERT_TRUE(ann->WaitFor(kMainPrompt));
    ASSERT_TRUE(LogOffFromMainMenu(*ann));
  }
  std::vector<MailRecord> bobs = Mailbox(board, 2);
  // The sign-up notes went to user 1, so Ann's mail is the only one here. The size is asserted
  // first because the lines below index the vector.
  ASSERT_EQ(bobs.size(), 1u);
  EXPECT_EQ(bobs[0].from, "Ann Able");
  // The title was typed as "lunch plans"; it is stored with capitals, while the text keeps its
  // letters as typed.
  EXPECT_EQ(bobs[0].title, "Lunch Plans");
  EXPECT_EQ(bobs[0].text, "Meet me at the park\r\nat nine tonight\r\n");

  {
    SCOPED_TRACE("Cy has no mail");
    auto cy = Call(board);
    // LogOn runs on to the main menu, whereas this helper stops early enough for the test to see
    // what the mail check prints.
    ASSERT_TRUE(cy && LogOnToMailCheck(*cy, "Cy Clark", kPassword));
    ASSERT_TRUE(cy->WaitFor("No Email!"));
    ASSERT_TRUE(cy->WaitFor(kMainPrompt));
    // Looked at once the main prompt has come, so the transcript covers the whole mail check.
    EXPECT_FALSE(Contains(cy->Transcript(), "Meet me"));
    ASSERT_TRUE(LogOffFromMainMenu(*cy));
  }
  {
    SCOPED_TRACE("Bob reads it and deletes it");
    auto bob = Call(board);
    ASSERT_TRUE(bob && LogOnToMailCheck(*bob, "Bob Baker", kPassword));
    ASSERT_TRUE(bob->WaitFor("Email Waiting!"));
    ASSERT_TRUE(PassPause(*bob));
    ASSERT_TRUE(bob->WaitFor("ENTER"));
    // These are expectations, not assertions: a missing line is reported and the call still goes
    // on to the deletion.
    EXPECT_TRUE(bob->WaitForScreen("From : Ann Able"));
    EXPECT_TRUE(bob->WaitForScreen("Title: Lunch Plans"));
    EXPECT_TRUE(bob->WaitForScreen("Meet me at the park"));
    EXPECT_TRUE(bob->WaitForScreen("at nine tonight"));
    // Going on from the last mail brings the question about deleting.
    bob->Enter();
    ASSERT_TRUE(bob->WaitFor("Delete Email? [Y/n] "));
    bob->Type("y");
    ASSERT_TRUE(bob->WaitFor("Finished."));
    ASSERT_TRUE(bob->WaitFor(kMainPrompt));
    ASSERT_TRUE(LogOffFromMainMenu(*bob));
  }
  EXPECT_FALSE(Contains(board.Read("user/user.lst"), "\xa7"));
  EXPECT_EQ(board.Read("user/2.eml"), "");
  // In the log the escapes are two backslashes, so the entry ends in [\\].
  EXPECT_TRUE(Contains(board.Read("node1.log"), "[//] User Deleted All Email [\\\\]"));
}

TEST(Mail, AnAnswerWithItsQuoteReachesTheSender) {
  TestBoard board;
  board.StartNode({"NODE1"});
  for (const char* name : {"Ann Able", "Bob Baker"}) SignUp(board, name);
  // Bob's application note went to Ann, the first account (the board has no Sysop): only
  // the answer is looked at here.
  std::filesystem::remove(board.Path("user/1.eml"));
  {
    auto ann = Call(board);
    ASSERT_TRUE(ann && LogOn(*ann, "Ann Able", kPassword));
    ann->Type("e");
    ASSERT_TRUE(ann->WaitFor("[Enter User's Name]"));
    ann->Type("Bob Baker");
    ann->Enter();
    ASSERT_TRUE(WriteFullScreen(*ann, "Lunch", {"Noon at the park?"}));
    ASSERT_TRUE(ann->WaitFor(kMainPrompt));
    ASSERT_TRUE(LogOffFromMainMenu(*ann));
  }
  {
    SCOPED_TRACE("Bob answers with a quote, then deletes");
    auto bob = Call(board);
    ASSERT_TRUE(bob && LogOnToMailCheck(*bob, "Bob Baker", kPassword));
    ASSERT_TRUE(bob->WaitFor("Email Waiting!") && PassPause(*bob));
    ASSERT_TRUE(bob->WaitFor("ENTER"));
    bob->Type("r");
    ASSERT_TRUE(bob->WaitFor("Quote Previous Msg Into Your Reply?"));
    bob->Type("y");
    ASSERT_TRUE(bob->WaitFor("Reading In Text..."));
    // The quote is already loaded at this point; the answer is added below it, in the line editor
    // even though Bob's terminal passed the detection.
    ASSERT_TRUE(WriteLineEditor(*bob, "Re Lunch", {"Sounds good, see you there."}));
    ASSERT_TRUE(PassPause(*bob));
    ASSERT_TRUE(bob->WaitFor("ENTER"));  // the mailbox again from its first mail
    bob->Enter();
    ASSERT_TRUE(bob->WaitFor("Delete Email? [Y/n] "));
    bob->Type("y");
    ASSERT_TRUE(bob->WaitFor("Finished."));
    ASSERT_TRUE(bob->WaitFor(kMainPrompt));
    ASSERT_TRUE(LogOffFromMainMenu(*bob));
  }
  std::vector<MailRecord> anns = Mailbox(board, 1);
  // One mail only, because the mailbox was removed after the sign-ups and Bob's answer is all that
  // came since.
  ASSERT_EQ(anns.size(), 1u);
  EXPECT_EQ(anns[0].from, "Bob Baker");
  EXPECT_EQ(anns[0].title, "Re Lunch");
  EXPECT_TRUE(Contains(anns[0].text, "[|1Quoted Message Text|7]")) << anns[0].text;
  // The file keeps the frame byte 0xB3 and the pipe codes around the quoted line as they are. On
  // the screen the codes do not show, so the checks there look for the bare words.
  EXPECT_TRUE(Contains(anns[0].text, "\xb3|6Noon at the park?")) << anns[0].text;
  EXPECT_TRUE(Contains(anns[0].text, "Sounds good, see you there.")) << anns[0].text;
  {
    SCOPED_TRACE("Ann finds the answer");
    auto ann = Call(board);
    ASSERT_TRUE(ann && LogOnToMailCheck(*ann, "Ann Able", kPassword));
    ASSERT_TRUE(ann->WaitFor("Email Waiting!") && PassPause(*ann));
    ASSERT_TRUE(ann->WaitFor("ENTER"));
    EXPECT_TRUE(ann->WaitForScreen("From : Bob Baker"));
    EXPECT_TRUE(ann->WaitForScreen("Sounds good, see you there."));
    EXPECT_TRUE(ann->WaitForScreen("Quoted Message Text"));
    ann->Type("q");
    ASSERT_TRUE(ann->WaitFor(kMainPrompt));
    ASSERT_TRUE(LogOffFromMainMenu(*ann));
  }
}

TEST(Mail, APlainCallerWritesWithTheLineEditor) {
  TestBoard board;
  board.StartNode({"NODE1"});
  SignUp(board, "Sysop");
  {
    // This terminal leaves the cursor query unanswered, so the detection gets no reply from it and
    // PassDetection is told to answer 'n'.
    TestCaller pat(board.Port(), {.answerCursorQuery = false, .connectTimeoutMs = 15000});
    ASSERT_TRUE(PassBanner(pat) && PassDetection(pat, true, 'n'));
    ASSERT_TRUE(Apply(pat, Applicant{.name = "Plain Pat", .password = kPassword}, false));
    ASSERT_TRUE(pat.WaitFor("Press Any Key..."));
    pat.Type("x");
    ASSERT_TRUE(PassPause(pat));                                     // FEEDBACK
    ASSERT_TRUE(WriteLineEditor(pat, "Hello", {"A plain hello."}));  // the note, no offer
    ASSERT_TRUE(ReachMainMenu(pat, false));
    pat.Type("e");
    ASSERT_TRUE(pat.WaitFor("[Enter User's Name]"));
    pat.Type("1");  // the sysop's number
    pat.Enter();
    ASSERT_TRUE(WriteLineEditor(pat, "By Number", {"Sent to user 1."}));
    ASSERT_TRUE(pat.WaitFor(kMainPrompt));
    // The transcript holds the whole call, so this covers the sign-up note as well as the mail
    // from the main menu.
    EXPECT_FALSE(Contains(pat.Transcript(), "Full-Screen"));
    ASSERT_TRUE(LogOffFromMainMenu(pat));
  }
  std::vector<MailRecord> sysops = Mailbox(board, 1);
  // The first is the note from the sysop's own sign-up, so Pat's two mails stand at 1 and 2.
  ASSERT_EQ(sysops.size(), 3u);
  EXPECT_EQ(sysops[1].from, "Plain Pat");
  EXPECT_EQ(sysops[1].text, "A plain hello.\r\n");
  EXPECT_EQ(sysops[2].title, "By Number");
}

TEST(Mail, TheNewUsersNoteAndNLandInTheSysopsMailbox) {
  TestBoard board;
  board.StartNode({"NODE1"});
  SignUp(board, "Sysop");  // user 1, the sysop of the demo board (sysopName)
  {
    auto nora = Call(board);
    ASSERT_TRUE(nora);
    ASSERT_TRUE(Apply(*nora, Applicant{.name = "Nora New", .password = kPassword}));
    ASSERT_TRUE(nora->WaitFor("Press Any Key..."));
    nora->Type("x");
    ASSERT_TRUE(PassPause(*nora));  // FEEDBACK
    // Nora's sign-up is walked through by hand up to here, to give the note a known title and
    // text. ReachMainMenu is therefore told below that no note is left to write.
    ASSERT_TRUE(WriteFullScreen(*nora, "Hi Sysop", {"I found you through a friend."}));
    ASSERT_TRUE(ReachMainMenu(*nora, false));
    nora->Type("n");
    ASSERT_TRUE(nora->WaitFor("Note To SysOp"));
    ASSERT_TRUE(WriteFullScreen(*nora, "Thanks", {"Nice board!"}));
    ASSERT_TRUE(nora->WaitFor(kMainPrompt));
    ASSERT_TRUE(LogOffFromMainMenu(*nora));
  }
  std::vector<MailRecord> sysops = Mailbox(board, 1);
  ASSERT_EQ(sysops.size(), 3u);  // the sysop's own note when he signed up, then Nora's two
  EXPECT_EQ(sysops[1].from, "Nora New");
  EXPECT_EQ(sysops[1].fromNote, "Likes Modems");
  EXPECT_EQ(sysops[1].title, "Hi Sysop");
  // A single line from the full-screen editor is stored with an empty line after it; the line
  // editor stores none.
  EXPECT_EQ(sysops[1].text, "I found you through a friend.\r\n\r\n");
  EXPECT_EQ(sysops[2].title, "Thanks");
  EXPECT_EQ(board.Read("user/2.eml"), "");  // nothing for Nora herself
}

// A fresh demo board has no account named Sysop: the notes go to user 1, the board's first
// account. A page while the sysop is away goes back to the message menu it came from, and
// after a mail the main menu's prompt stands on the cleared screen's first row.
TEST(Mail, OnAFreshBoardTheNotesReachTheFirstAccount) {
  TestBoard board;
  // Written before the node starts: the sysop counts as away, so a page ends in the offer to send
  // mail.
  board.Write("data/chatstat.dat", "No\r\n");
  board.StartNode({"NODE1"});
  SignUp(board, "Sam Owner");
  auto nora = Call(board);
  ASSERT_TRUE(nora);
  ASSERT_TRUE(Apply(*nora, Applicant{.name = "Nora New", .password = kPassword}));
  ASSERT_TRUE(nora->WaitFor("Press Any Key..."));
  nora->Type("x");
  ASSERT_TRUE(PassPause(*nora));  // FEEDBACK
  ASSERT_TRUE(WriteFullScreen(*nora, "Hello", {"A new member."}));
  ASSERT_TRUE(ReachMainMenu(*nora, false));

  nora->Type("n");
  ASSERT_TRUE(nora->WaitFor("Note To SysOp"));
  ASSERT_TRUE(WriteFullScreen(*nora, "Thanks", {"Nice board!"}));
  ASSERT_TRUE(nora->WaitFor(kMainPrompt));
  EXPECT_TRUE(Contains(nora->Row(1), kMainPrompt)) << nora->Screen().Text();

  nora->Type("m");
  ASSERT_TRUE(nora->WaitFor("Msg Menu/?=Help"));
  nora->Type("c");
  ASSERT_TRUE(nora->WaitFor("Email? ["));
  nora->Type("y");
  ASSERT_TRUE(WriteFullScreen(*nora, "Paged", {"You were away."}));
  ASSERT_TRUE(nora->WaitFor("Msg Menu/?=Help"));
  // Checked over the whole call: none of the three mails failed on a lookup of the addressee's
  // name.
  EXPECT_FALSE(Contains(nora->Transcript(), "Bad Username!"));

  std::vector<MailRecord> owners = Mailbox(board, 1);
  // Sam's own sign-up left no mail in this box, unlike that of a first account named Sysop, so
  // Nora's three start at 0.
  ASSERT_EQ(owners.size(), 3u);
  EXPECT_EQ(owners[0].title, "Hello");
  EXPECT_EQ(owners[1].title, "Thanks");
  EXPECT_EQ(owners[2].title, "Paged");
  EXPECT_EQ(owners[2].from, "Nora New");
}

TEST(Mail, TwoNodesMailingOneUserAtOnceBothArrive) {
  TestBoard board;
  board.StartNode({"NODE1"});
  board.StartNode({"NODE2"});
  for (const char* name : {"Ann Able", "Bob Baker", "Cy Clark"}) SignUp(board, name);
  // The callers stay connected in this vector, so the second one has to be taken by the other
  // node.
  std::vector<std::unique_ptr<TestCaller>> writers;
  for (const char* name : {"Ann Able", "Cy Clark"}) {
    writers.push_back(Call(board));
    ASSERT_TRUE(writers.back() && LogOn(*writers.back(), name, kPassword)) << name;
  }
  // Each writer is brought to the point where one key is left to press. All the slow steps are
  // over before the first save starts.
  for (auto& w : writers) {
    w->Type("e");
    ASSERT_TRUE(w->WaitFor("[Enter User's Name]"));
    w->Type("Bob Baker");
    w->Enter();
    ASSERT_TRUE(w->WaitFor("Use The Full-Screen Editor?"));
    w->Type("y");
    ASSERT_TRUE(w->WaitFor("Please Enter The ["));
    w->Type("Same Moment");
    w->Enter();
    ASSERT_TRUE(w->WaitFor("For Menu!"));
    w->Type("Hello Bob");
    w->Press("\x1b");
    ASSERT_TRUE(w->WaitFor("Options"));
  }
  for (auto& w : writers) w->Press("s");  // both save at once
  // The waiting has a loop of its own: waiting between the two key presses would let one save
  // finish before the other began.
  for (auto& w : writers) ASSERT_TRUE(w->WaitFor(kMainPrompt));
  std::vector<MailRecord> bobs = Mailbox(board, 2);
  ASSERT_EQ(bobs.size(), 2u);
  // Either mail may come first, so the test asks only that the senders differ. The count shows
  // that neither save overwrote the other.
  EXPECT_NE(bobs[0].from, bobs[1].from);
  for (const MailRecord& m : bobs) EXPECT_EQ(m.text, "Hello Bob\r\n\r\n");
}

}  // namespace
}  // namespace tolvan::test

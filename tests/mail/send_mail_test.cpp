// Sending mail: finding the addressee, composing, delivering, and where each flow goes back.
#include "mail/send_mail.h"

#include <gtest/gtest.h>

#include "harness/e2e_flows.h"
#include "harness/test_node.h"
#include "harness/timed_keys.h"
#include "mail/mailbox.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// Adds the account's record and its line in the user list. Nobody logs on in these tests, so the
// password is mere filler.
void WriteUser(TestNode& t, int number, const std::string& name) {
  t.dir.Write("user/" + std::to_string(number) + ".dat",
              CrLfLines({name, "Real Name", "[555]123/4567", "80", "Amiga", "1 Road", "Town, St",
                         "12345", "Baker", "1-1-70", "A Friend", "N/A", "x", "50", "Yes"}));
  AppendRecord(t.dir.path() + "/user/user.lst", CrLfLines({name, NumberField(number)}));
}

// Ann Lee, user 1, is on line, with Bob Jones as user 2 and Sysop as user 3 to write to. ANSI is
// on, which is why the expected texts hold colour codes.
class SendMailTest : public ::testing::Test {
 protected:
  SendMailTest() {
    Node& n = t.node;
    n.log.Open(t.dir.path() + "/node1.log");
    n.call.online = true;
    n.call.ansi = true;
    WriteUser(t, 1, "Ann Lee");
    WriteUser(t, 2, "Bob Jones");
    WriteUser(t, 3, "Sysop");
    n.user.userName = "Ann Lee";
    // Goes out with her mail as the sender's note, fromNote.
    n.user.userNote = "Likes Modems";
    n.call.userLoaded = true;
    n.call.userNumber = 1;
  }
  // The full-screen editor's question, a title and one line, saved.
  std::vector<Piece> Compose(const std::string& line) {
    // The y takes the full-screen editor and Enter ends the title. Escape is a piece of its own
    // and the s comes later, so the two are not read together as one key sequence.
    std::vector<Piece> keys = Keys("yGreetings\r" + line);
    keys.insert(keys.end(), {{"\x1b"}, Later('s')});
    return keys;
  }
  // Runs `action`: where it went afterwards.
  template <typename F>
  std::string Outcome(F action) {
    try {
      action();
      // Flows that borrow the mail code need this plain return, while a mail sent from the menu
      // ends by throwing Enter for the main menu.
      return "returned";
    } catch (const Enter& e) {
      return e.place == Place::MainMenu ? "main menu" : "elsewhere";
    } catch (const CallOver&) {
      return "call over";
    }
  }
  // Reads the file anew, so a box fetched earlier in a test does not show mail delivered since.
  std::optional<ParsedMailbox> Box(int number) { return ReadMailbox(t.node, number); }

  TestNode t;
  TimedKeys keys{t.line, t.clock};
};

TEST_F(SendMailTest, AMailByNameOrNumberReachesThatUser) {
  // Both forms must find user 2: the name in the wrong case, and the number. The text differs so
  // that the two mails can be told apart.
  for (const char* typed : {"bob jones", "2"}) {
    keys.Add(Keys(std::string(typed) + "\r"));
    keys.Add(Compose(std::string("Hi, typed as ") + typed));
    EXPECT_EQ(Outcome([&] { SendMailCommand(t.node); }), "main menu") << typed;
  }
  auto box = Box(2);
  ASSERT_TRUE(box);
  ASSERT_EQ(box->mails.size(), 2u);
  EXPECT_EQ(box->mails[0].from, "Ann Lee");
  EXPECT_EQ(box->mails[0].fromNote, "Likes Modems");
  EXPECT_EQ(box->mails[0].title, "Greetings");
  EXPECT_EQ(box->mails[0].text, "Hi, typed as bob jones\r\n\r\n");  // two rows at least
  EXPECT_EQ(box->mails[1].text, "Hi, typed as 2\r\n\r\n");
  // The editor names the stored user, also when the number was typed.
  EXPECT_NE(t.Sent().find("Private Message To \x1b[37;1mBob Jones"), std::string::npos);
  // The sender, user 1, gets no copy.
  EXPECT_FALSE(MailboxExists(t.node, 1));
  // The state of composing must be cleared after sending, or it would carry over into the next
  // message.
  EXPECT_TRUE(t.node.call.messages.composeTo.empty());
  EXPECT_FALSE(t.node.call.messages.textComposed);
  EXPECT_FALSE(t.node.call.messages.indexBumpPending);
}

TEST_F(SendMailTest, AnUnknownAddresseeWritesNothing) {
  // User 2 exists, so the last two must fail on their form: "../user/2" would lead to that
  // record's path, and "02" to its number if it were converted loosely.
  for (const char* typed : {"Nobody Here", "9", "../user/2", "02"}) {
    keys.Add(Keys(std::string(typed) + "\r"));
    EXPECT_EQ(Outcome([&] { SendMailCommand(t.node); }), "main menu") << typed;
    EXPECT_NE(t.Sent().find("Bad Username!"), std::string::npos) << typed;
  }
  for (int n : {2, 9}) EXPECT_FALSE(MailboxExists(t.node, n));
}

TEST_F(SendMailTest, DeviceNamesEndTheCall) {
  struct Case {
    const char* typed;
    bool logged;
  };
  for (const Case& c : {Case{"con", false}, Case{"com1", true}, Case{"lpt2", true},
                        Case{"aux", true}, Case{"gate1", true}}) {
    // Ending the call leaves marks such as kicked in the node, so a case cannot share one with the
    // next.
    TestNode fresh;
    fresh.node.log.Open(fresh.dir.path() + "/node1.log");
    fresh.node.call.online = true;
    fresh.line.Feed(std::string(c.typed) + "\r");
    std::string outcome;
    try {
      SendMailCommand(fresh.node);
    } catch (const CallOver&) {
      outcome = "call over";
    } catch (...) {
    }
    // Any other way out, a plain return too, leaves the outcome empty and fails here.
    EXPECT_EQ(outcome, "call over") << c.typed;
    EXPECT_TRUE(fresh.node.call.kicked) << c.typed;
    EXPECT_EQ(Contains(fresh.dir.Read("node1.log"), "WAS HACKING"), c.logged) << c.typed;
  }
}

TEST_F(SendMailTest, AnAbortedMailIsNotDelivered) {
  // The addressee is passed to SendMail directly, so the keys start at the editor's question;
  // after Escape, a aborts where s would save.
  keys.Add(Keys("yTitle\rtext"));
  keys.Add({{"\x1b"}, Later('a')});
  EXPECT_EQ(Outcome([&] { SendMail(t.node, "Bob Jones"); }), "main menu");
  EXPECT_FALSE(MailboxExists(t.node, 2));
  // The mark of the abort must be gone afterwards, so that the next mail is not taken for an
  // aborted one.
  EXPECT_FALSE(t.node.call.messages.composeAborted);
}

// A netmail addressee is refused before anything is composed while the board carries no
// network or the caller's level is below netmailMinLevel; at that level the netmail is queued.
TEST_F(SendMailTest, NetmailNeedsTheNetworkAndTheLevel) {
  struct Case {
    const char* what;
    bool network;
    int level;
    const char* shown;
  };
  // Level 100 in the first case leaves the missing network as the sole reason to refuse. 49 and 50
  // lie on either side of the minimum, which is itself enough.
  const Case cases[] = {
      {"no ftn.cnf", false, 100, "\r\nThis Board Carries No NetMail!"},
      {"below the level", true, 49, "\r\nYour Level Sends No NetMail!"},
      {"at the level", true, 50, "Private Message To \x1b[37;1mBob Jones@21:1/1"},
  };
  for (const Case& c : cases) {
    TestNode fresh;
    fresh.node.call.online = true;
    fresh.node.call.ansi = true;
    fresh.node.call.userLoaded = true;
    fresh.node.call.userNumber = 1;
    fresh.node.user.userName = "Ann Lee";
    fresh.node.call.securityLevel = c.level;
    if (c.network) {
      fresh.dir.Write("ftn.cnf", "address = 21:1/100\ninbound = in\noutbound = out\n"
                                 "uplink 21:1/1\npassword = Secret\n");
    }
    const bool queued = c.network && c.level >= 50;
    TimedKeys typed(fresh.line, fresh.clock);
    typed.Add(Keys("bob jones@21:1/1\r"));
    // A refused netmail gets no keys for the editor, as it must end before composing starts.
    if (queued) typed.Add(Compose("Over the net"));
    EXPECT_EQ(Outcome([&] { SendMailCommand(fresh.node); }), "main menu") << c.what;
    EXPECT_TRUE(Contains(fresh.Sent(), c.shown)) << c.what;
    const std::string queue = fresh.dir.Read("ftn/netmail.out");
    EXPECT_EQ(Contains(queue, "Over the net"), queued) << c.what << ": " << queue;
  }
}

TEST_F(SendMailTest, TheFlowsThatStartANoteGetControlBack) {
  struct Case {
    const char* what;
    // A pointer to member, so that one loop can raise a different flag of the call for each case.
    bool CallState::*flag;
    const char* addressee;
    const char* outcome;
  };
  const Case cases[] = {
      {"new user, sysop found", &CallState::newUserInProgress, "Sysop", "returned"},
      {"new user, sysop missing", &CallState::newUserInProgress, "Nobody", "returned"},
      {"matrix, sysop found", &CallState::inMatrix, "Sysop", "returned"},
      {"matrix, sysop missing", &CallState::inMatrix, "Nobody", "returned"},
      {"pager, sysop found", &CallState::pagerOffFlow, "Sysop", "returned"},
      // The pager goes back to the menu the page came from.
      {"pager, sysop missing", &CallState::pagerOffFlow, "Nobody", "returned"},
  };
  for (const Case& c : cases) {
    t.node.call.*c.flag = true;
    // A missing addressee ends the flow before the editor opens, and keys queued for it would be
    // left over for the next case.
    if (std::string(c.addressee) == "Sysop") keys.Add(Compose(c.what));
    EXPECT_EQ(Outcome([&] { SendMail(t.node, c.addressee); }), c.outcome) << c.what;
    // Lowered again so that the next case runs with its own flag alone.
    t.node.call.*c.flag = false;
  }
  auto box = Box(3);
  ASSERT_TRUE(box);
  // One mail from each of the three cases with the sysop found; those for "Nobody" leave nothing
  // here.
  EXPECT_EQ(box->mails.size(), 3u);
}

TEST_F(SendMailTest, NotesToTheSysop) {
  keys.Add(Compose("from the main menu"));
  EXPECT_EQ(Outcome([&] { NoteToSysop(t.node); }), "main menu");
  keys.Add(Compose("from a new user"));
  // Same note, other ending: the application of a new user has to go on, so control comes back
  // instead of going to the main menu.
  EXPECT_EQ(Outcome([&] { NewUserNote(t.node); }), "returned");
  // The flag must not outlast the note, or later mail would also return instead of going to the
  // main menu.
  EXPECT_FALSE(t.node.call.newUserInProgress);
  auto box = Box(3);
  ASSERT_TRUE(box);
  ASSERT_EQ(box->mails.size(), 2u);
  EXPECT_EQ(box->mails[1].text, "from a new user\r\n\r\n");
}

// Without an account of the sysop's name the note goes to user 1, the board's first
// account; user 1 is not sent a note of its own.
TEST_F(SendMailTest, WithoutTheSysopsAccountTheNoteGoesToUserOne) {
  t.node.settings.identity.sysopName = "Nobody Here";
  // The writer has to be someone other than user 1 for the note to go there.
  t.node.call.userNumber = 2;
  t.node.user.userName = "Bob Jones";
  keys.Add(Compose("to the first account"));
  EXPECT_EQ(Outcome([&] { NoteToSysop(t.node); }), "main menu");
  auto box = Box(1);
  ASSERT_TRUE(box);
  ASSERT_EQ(box->mails.size(), 1u);
  EXPECT_EQ(box->mails[0].from, "Bob Jones");

  t.node.call.userNumber = 1;
  t.node.user.userName = "Ann Lee";
  // No keys are queued: the note is refused before anything is composed.
  EXPECT_EQ(Outcome([&] { NoteToSysop(t.node); }), "main menu");
  EXPECT_TRUE(Contains(t.Sent(), "Bad Username!"));
  // Still just the note from Bob Jones.
  EXPECT_EQ(Box(1)->mails.size(), 1u);
}

TEST_F(SendMailTest, AFrontDoorNoteCannotPassForAMembersMail) {
  // Nobody is logged on at the matrix: no record is loaded and the number is 0, so the name is
  // mere typed text.
  t.node.call.userLoaded = false;
  t.node.call.userNumber = 0;
  t.node.call.inMatrix = true;
  t.node.user.userName = "Bob Jones";  // typed at the matrix: anyone can type it
  t.node.user.userNote = "Matrix User";
  keys.Add(Compose("let me in"));
  EXPECT_EQ(Outcome([&] { NoteToSysop(t.node); }), "returned");
  auto box = Box(3);
  ASSERT_TRUE(box);
  ASSERT_EQ(box->mails.size(), 1u);
  // The mark sets this note apart from mail by the real user 2, who has the same name.
  EXPECT_EQ(box->mails[0].from, "Bob Jones [Matrix]");
  EXPECT_EQ(box->mails[0].fromNote, "Matrix User");
  // The mark belongs to the mail alone; the name in the node stays as typed.
  EXPECT_EQ(t.node.user.userName, "Bob Jones");
}

}  // namespace
}  // namespace tolvan::test

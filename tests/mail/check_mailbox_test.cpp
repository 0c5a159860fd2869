// The log-on mail check: no mail, reading with next, quit and reply, paging, and deleting.
#include "mail/check_mailbox.h"

#include <gtest/gtest.h>

#include "data/netmail_queue.h"
#include "harness/count_text.h"
#include "harness/e2e_flows.h"
#include "harness/test_node.h"
#include "harness/timed_keys.h"
#include "mail/mailbox.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// Plays Ann Lee, user 1, on line with no mailbox yet. Deliver puts mail into it, keys holds what
// she types and Run tells how the check ended.
class CheckMailboxTest : public ::testing::Test {
 protected:
  CheckMailboxTest() {
    Node& n = t.node;
    n.log.Open(t.dir.path() + "/node1.log");
    n.call.online = true;
    n.user.userName = "Ann Lee";
    n.call.userLoaded = true;
    n.call.userNumber = 1;
  }
  // Date and time are fixed so that tests can compare the header shown with the mail.
  void Deliver(const std::string& from, const std::string& title, const std::string& text) {
    AppendMailRecord(t.node, 1, {from, "N/A", title, "12-21-2026", "09:30:00", text});
  }
  // CheckMailbox returns when the log-on may go on and throws Enter when the user is sent
  // elsewhere, so the two must be told apart here.
  std::string Run() {
    try {
      CheckMailbox(t.node);
      return "log-on goes on";
    } catch (const Enter& e) {
      return e.place == Place::MainMenu ? "main menu" : "elsewhere";
    } catch (const CallOver&) {
      return "call over";
    }
  }
  bool MailboxThere() { return FileExists(t.dir.path() + "/user/1.eml"); }

  TestNode t;
  // Declared after t because it is built on t's line and clock; members are constructed in the
  // order of declaration.
  TimedKeys keys{t.line, t.clock};
};

TEST_F(CheckMailboxTest, NoMailboxNoMail) {
  EXPECT_EQ(Run(), "log-on goes on");
  EXPECT_EQ(t.Sent(), "\r\nChecking Your MailBox..No Email!\r\n\r\n");
  // Read while the log is still open, so an entry has to reach the file as soon as it is written.
  EXPECT_EQ(t.dir.Read("node1.log"), "[//] No Email Waiting [\\\\]\r\n");
}

TEST_F(CheckMailboxTest, ReadingEveryMailThenDeletingThem) {
  Deliver("Bob Jones", "First", "Hello Ann\r\nSecond line");
  // The length is given because the text holds a NUL, at which a plain literal would be cut: two
  // characters of code, three of "Red", the NUL and the x make 7.
  Deliver("Cy Young", "Second", std::string("|3Red\0x", 7));
  keys.Add("x?n\ry");  // the pause, a key that is no choice, next, Enter, yes
  EXPECT_EQ(Run(), "log-on goes on");
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("Checking Your MailBox..Email Waiting!\r\n[special 10]"), std::string::npos);
  EXPECT_NE(sent.find("[=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=]\r\n Email Title: First\r\n"
                      " Email From : Bob Jones\r\n Send Date  : 12-21-2026\r\n"
                      " Send Time  : 09:30:00\r\n[=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=]\r\n"
                      "Hello Ann\r\nSecond line\r\n"),
            std::string::npos);
  // Without ANSI the code shows nothing; the NUL shows as a blank.
  EXPECT_NE(sent.find("Red x\r\n"), std::string::npos);
  const std::string prompt = "[R]eply To Sender  [Q]uit  [N]ext Msg  [ENTER] : ";
  // The "?" is not echoed; it just brings the prompt again on a new line, and the n is then taken
  // there.
  EXPECT_NE(sent.find(prompt + "\r\n" + prompt + "Next Msg\r\n"), std::string::npos);
  // Enter counts as next. After the last mail there is no next one, so the question about deleting
  // follows.
  EXPECT_NE(sent.find(prompt + "Next Msg\r\n\r\nDelete Email? [Y/n] Yes\r\n\r\n"
                               "Killing Email, Standby..Finished.\r\n\r\n"),
            std::string::npos);
  // Deleting all the mail removes the file itself instead of leaving an empty one.
  EXPECT_FALSE(MailboxThere());
  EXPECT_EQ(
      t.dir.Read("node1.log"),
      "[//] User Has Waiting Mail In Mailbox [\\\\]\r\n[//] User Deleted All Email [\\\\]\r\n");
}

TEST_F(CheckMailboxTest, QuitOrKeepingTheMailGoesToTheMainMenu) {
  // The x is for the pause before the mail. Then either q leaves at once, or n or Enter passes the
  // one mail and a no follows to deleting; capitals count the same.
  for (const char* answers : {"xq", "xQ", "xnn", "x\rN"}) {
    TestNode fresh;
    fresh.node.call.online = true;
    fresh.node.call.userNumber = 1;
    AppendMailRecord(fresh.node, 1, {"Bob", "N/A", "T", "12-21-2026", "09:30:00", "text"});
    TimedKeys k(fresh.line, fresh.clock);
    k.Add(answers);
    // Stays empty if CheckMailbox returns, which then fails the comparison below.
    std::string outcome;
    try {
      CheckMailbox(fresh.node);
    } catch (const Enter& e) {
      outcome = e.place == Place::MainMenu ? "main menu" : "elsewhere";
    }
    EXPECT_EQ(outcome, "main menu") << answers;
    EXPECT_TRUE(FileExists(fresh.dir.path() + "/user/1.eml")) << answers;
  }
}

TEST_F(CheckMailboxTest, ALongMailPausesEveryNineteenLines) {
  std::string text;
  // The last line has no line break, so the text is exactly 40 lines long.
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + (i < 40 ? "\r\n" : "");
  Deliver("Bob Jones", "Long", text);
  // Three x for the three pauses, then q at the prompt after the mail.
  keys.Add("xxxqq");
  Run();
  const std::string sent = t.Sent();
  // A pause falls due at 19 and 38 lines; the next would be at 57, beyond the 40 there are.
  EXPECT_EQ(Count(sent, "[special 10]"), 3);  // mail waiting, then after lines 19 and 38
  EXPECT_NE(sent.find("line 19\r\n[special 10]"), std::string::npos);
  EXPECT_NE(sent.find("line 38\r\n[special 10]"), std::string::npos);
}

TEST_F(CheckMailboxTest, SpaceStopsTheText) {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "line " + std::to_string(i) + "\r\n";
  Deliver("Bob Jones", "Long", text);
  keys.Add({{"x "}, {"q"}});  // the Space comes with the key for the pause: it waits meanwhile
  Run();
  const std::string sent = t.Sent();
  EXPECT_EQ(sent.find("line 2"), std::string::npos);
  // Space skips the rest of the text but not the mail: its prompt still comes.
  EXPECT_NE(sent.find("\r\n[R]eply To Sender"), std::string::npos);
}

TEST_F(CheckMailboxTest, AnswerToASenderWhoIsGone) {
  Deliver("Gone Away", "Old", "still here");
  keys.Add("xrxqq");  // the pause, reply, the pause after the message, quit
  EXPECT_EQ(Run(), "main menu");
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("Reply\r\nThis User Does Not Exist!\r\n[special 10]"), std::string::npos);
  EXPECT_EQ(Count(sent, "Email From : Gone Away"), 2);  // shown again from the first
  EXPECT_NE(t.dir.Read("node1.log").find("[//] User Replying To Email [\\\\]"), std::string::npos);
}

// A netmail is answered by netmail, so the answer is refused as a new netmail is: without
// the network, or below netmailMinLevel. Nothing is composed or queued.
TEST(CheckMailbox, AnAnswerToNetmailNeedsTheNetworkAndTheLevel) {
  struct Case {
    const char* what;
    bool network;
    const char* shown;
  };
  // The level is 10 in both cases, so the first also shows the order of the checks: without the
  // network, that is the reason given, though the level is too low as well.
  for (const Case& c : {Case{"no ftn.cnf", false, "This Board Carries No NetMail!"},
                        Case{"below the level", true, "Your Level Sends No NetMail!"}}) {
    TestNode fresh;
    fresh.node.call.online = true;
    fresh.node.call.userNumber = 1;
    fresh.node.call.securityLevel = 10;
    if (c.network) {
      fresh.dir.Write("ftn.cnf", "address = 21:1/100\ninbound = in\noutbound = out\n"
                                 "uplink 21:1/1\npassword = Secret\n");
    }
    // The note field, "N/A" in the other mails, holds the sender's network address here. That is
    // what makes this a netmail, whose answer must go out over the network.
    AppendMailRecord(fresh.node, 1, {"Bob Far", NetmailNote({21, 1, 1, 0}, "21:1/1 0000beef"),
                                     "Hi", "12-21-2026", "09:30:00", "from afar"});
    TimedKeys typed(fresh.line, fresh.clock);
    typed.Add("xrxq");  // the pause, reply, the pause after the refusal, quit
    std::string outcome;
    try {
      CheckMailbox(fresh.node);
    } catch (const Enter& e) {
      outcome = e.place == Place::MainMenu ? "main menu" : "elsewhere";
    } catch (const CallOver&) {
      outcome = "call over";
    }
    EXPECT_EQ(outcome, "main menu") << c.what;
    const std::string sent = fresh.Sent();
    EXPECT_TRUE(Contains(sent, std::string("Reply\r\n") + c.shown + "\r\n[special 10]"))
        << c.what << ": " << sent;
    EXPECT_FALSE(Contains(sent, "Quote Previous Msg")) << c.what;
    EXPECT_FALSE(FileExists(fresh.dir.path() + "/ftn/netmail.out")) << c.what;
  }
}

TEST_F(CheckMailboxTest, MailDeliveredDuringTheReadingSurvivesTheDelete) {
  Deliver("Bob Jones", "First", "read now");
  keys.Add("x\ry");  // the pause, Enter past the mail, yes to deleting
  // Another node delivers while the first mail is on screen.
  bool delivered = false;
  // Keeps the hook that feeds the keys and calls it from the new one; without it the reading would
  // get no input.
  auto feed = t.line.onIdle;
  t.line.onIdle = [&, feed] {
    // "ENTER" is part of the prompt after a mail, so the first mail has been read from the file
    // and shown by now. The flag keeps the delivery to one.
    if (!delivered && t.line.sent.find("ENTER") != std::string::npos) {
      Deliver("Cy Young", "Late", "arrived while reading");
      delivered = true;
    }
    feed();
  };
  EXPECT_EQ(Run(), "log-on goes on");
  // Without the late delivery the checks below would say nothing about it.
  ASSERT_TRUE(delivered);
  auto box = ReadMailbox(t.node, 1);
  ASSERT_TRUE(box);
  // The delete removes the mails that were read, not whatever the mailbox holds by then. ASSERT
  // stops here if the count is wrong, before mails[0] is used.
  ASSERT_EQ(box->mails.size(), 1u);
  EXPECT_EQ(box->mails[0].text, "arrived while reading");
}

TEST_F(CheckMailboxTest, TheAnsiHeaderBox) {
  t.node.call.ansi = true;
  Deliver("Bob Jones", "Greetings", "Hello");
  keys.Add("xq");
  Run();
  const ScreenModel& s = t.console.screen;
  // The box is stepped. Its top is 1 + 27 + 1 = 29 columns wide; in row 2 it widens from column 29
  // by 38 more and a corner to 68, which is also the 1 + 66 + 1 of the bottom row.
  EXPECT_EQ(s.RowText(1), "\xda" + std::string(27, '\xc4') + "\xbf");
  EXPECT_EQ(s.RowText(2), "\xb3 From : Bob Jones          \xc0" + std::string(38, '\xc4') + "\xbf");
  EXPECT_EQ(s.RowText(3),
            "\xb3 Title: Greetings           Date : 12-21-2026    Time : 09:30:00  \xb3");
  EXPECT_EQ(s.RowText(4), "\xc0" + std::string(66, '\xc4') + "\xd9");
  EXPECT_EQ(s.RowText(6), "Hello");
}

}  // namespace
}  // namespace tolvan::test

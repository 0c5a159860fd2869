// Mailboxes on disk: delivery from the composition, two nodes delivering at once, the delete
// that keeps what arrived meanwhile, and a damaged file.
#include "mail/mailbox.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

class MailboxTest : public ::testing::Test {
 protected:
  MailboxTest() {
    // The damage test reads this log back; the name and note below become the first two lines of a
    // delivered mail.
    t.node.log.Open(t.dir.path() + "/node1.log");
    t.node.user.userName = "Ann Lee";
    t.node.user.userNote = "Likes Modems";
  }
  MailRecord Mail(const std::string& text) {
    return {"Bob", "N/A", "Title", "12-22-2026", "10:00:00", text};
  }
  TestNode t;
};

TEST_F(MailboxTest, AppendMailDeliversTheComposition) {
  t.node.call.messages.composeTitle = "Lunch?";
  t.node.call.messages.composeText = "At noon\r\n";
  // Delivering does not use up the composition, so the second call writes the same record again.
  AppendMail(t.node, 7);
  AppendMail(t.node, 7);
  // The text keeps its own line end and the record adds another before the mark, hence the empty
  // line.
  const std::string one =
      "Ann Lee\r\nLikes Modems\r\nLunch?\r\n12-22-2026\r\n12:00:00\r\nAt noon\r\n\r\n\xa7\r\n";
  EXPECT_EQ(t.dir.Read("user/7.eml"), one + one);
  EXPECT_TRUE(MailboxExists(t.node, 7));
  EXPECT_FALSE(MailboxExists(t.node, 8));
  // Number 0 is no mailbox: asking about it is allowed, delivering to it is an error.
  EXPECT_FALSE(MailboxExists(t.node, 0));
  EXPECT_THROW(AppendMail(t.node, 0), std::logic_error);
  EXPECT_THROW(AppendMail(t.node, -3), std::logic_error);
}

TEST_F(MailboxTest, TwoNodesDeliveringAtOnceLoseNothing) {
  constexpr int kEach = 200;
  const std::string big(3000, 'x');  // larger than one pipe buffer's atomic write
  pid_t children[2];
  for (int n = 0; n < 2; ++n) {
    children[n] = fork();
    ASSERT_GE(children[n], 0);
    if (children[n] == 0) {
      for (int i = 0; i < kEach; ++i)
        AppendMailRecord(t.node, 3, Mail("node " + std::to_string(n) + " " + big));
      // Ends the child here, so it neither runs on into later tests nor cleans up the directory
      // the parent still reads.
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto box = ReadMailbox(t.node, 3);
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->damaged);
  EXPECT_EQ(box->mails.size(), 2u * kEach);
}

TEST_F(MailboxTest, DeletingKeepsMailThatArrivedAfterTheReading) {
  AppendMailRecord(t.node, 4, Mail("first"));
  AppendMailRecord(t.node, 4, Mail("second"));
  auto read = ReadMailbox(t.node, 4);
  ASSERT_TRUE(read);
  AppendMailRecord(t.node, 4, Mail("arrived meanwhile"));
  // Gets the earlier reading, not just the mailbox number, so it removes only the two mails that
  // were read.
  DeleteReadMail(t.node, 4, *read);
  auto left = ReadMailbox(t.node, 4);
  ASSERT_TRUE(left);
  ASSERT_EQ(left->mails.size(), 1u);
  EXPECT_EQ(left->mails[0].text, "arrived meanwhile");

  DeleteReadMail(t.node, 4, *left);
  EXPECT_FALSE(FileExists(t.dir.path() + "/user/4.eml"));
  EXPECT_FALSE(ReadMailbox(t.node, 4));
  DeleteReadMail(t.node, 4, *left);  // already gone: nothing to do
}

TEST_F(MailboxTest, AnOwnerDeletingWhileAnotherNodeDeliversLosesNothing) {
  constexpr int kMails = 300;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0; i < kMails; ++i) AppendMailRecord(t.node, 6, Mail(std::to_string(i)));
    _exit(0);
  }
  // Counts how often each mail was read: 0 at the end means lost, 2 means a delete left it behind.
  std::vector<int> seen(kMails, 0);
  auto readAndDelete = [&] {
    auto box = ReadMailbox(t.node, 6);
    // No mail has come yet, or the last delete removed the emptied file.
    if (!box) return;
    for (const MailRecord& m : box->mails) ++seen[std::stoi(m.text)];
    DeleteReadMail(t.node, 6, *box);
  };
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) readAndDelete();
  // Takes what arrived between the last reading and the end of the child.
  readAndDelete();
  for (int i = 0; i < kMails; ++i) EXPECT_EQ(seen[i], 1) << "mail " << i;
}

TEST_F(MailboxTest, ADamagedMailboxReadsAsFarAsItIsWholeAndSaysSo) {
  // The tail is three lines with no mark, 5 + 5 + 5 = 15 bytes, the number the log line reports.
  t.dir.Write("user/5.eml", FormatMailRecord(Mail("whole")) + "Bob\r\nN/A\r\nCut\r\n");
  auto box = ReadMailbox(t.node, 5);
  ASSERT_TRUE(box);
  ASSERT_EQ(box->mails.size(), 1u);
  EXPECT_TRUE(box->damaged);
  EXPECT_EQ(
      t.dir.Read("node1.log"),
      "[!] Mailbox 5.eml is damaged: 1 whole mail(s) read, 15 byte(s) after them skipped\r\n");
  // The cut tail does not count as mail that arrived later, so the whole file goes.
  DeleteReadMail(t.node, 5, *box);
  EXPECT_FALSE(FileExists(t.dir.path() + "/user/5.eml"));
}

}  // namespace
}  // namespace tolvan::test

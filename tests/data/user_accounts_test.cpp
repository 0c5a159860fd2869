// Accounts as the sysop's tools change them: locking, deleting with every file, crediting an
// upload, the node files that say who is online, and the names a file may be listed under.
#include "data/user_accounts.h"

#include <gtest/gtest.h>

#include "data/extension_file.h"
#include "data/file_names.h"
#include "data/locked_accounts.h"
#include "data/node_status_files.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

std::string Record(const std::string& name) {
  std::string lines;
  // Fifteen lines, the name first; the x lines only fill the other fields.
  for (int i = 0; i < 15; ++i) lines += (i == 0 ? name : "x") + "\r\n";
  return lines;
}

TEST(LockedAccounts, LockAndUnlockRewriteTheListWhole) {
  TestNode t;
  EXPECT_FALSE(AccountLocked(t.node, 3));
  // The result tells whether the list changed, so repeating a lock or an unlock gives false.
  EXPECT_TRUE(SetAccountLocked(t.node, 3, true));
  EXPECT_TRUE(SetAccountLocked(t.node, 12, true));
  EXPECT_FALSE(SetAccountLocked(t.node, 3, true));  // already locked: the file stays
  EXPECT_EQ(t.dir.Read("user/locked.lst"), " 3 \r\n 12 \r\n");
  EXPECT_TRUE(AccountLocked(t.node, 12));
  // Account 1 must not match the line of 12: numbers are compared whole.
  EXPECT_FALSE(AccountLocked(t.node, 1));
  EXPECT_TRUE(SetAccountLocked(t.node, 3, false));
  EXPECT_FALSE(SetAccountLocked(t.node, 3, false));
  EXPECT_EQ(t.dir.Read("user/locked.lst"), " 12 \r\n");
}

TEST(DeleteUserAccount, RemovesEveryFileAndOnlyItsPairAndKeepsTheTotal) {
  TestNode t;
  // Name and number lines come in pairs, and the empty line between two pairs must not shift them.
  t.dir.Write("user/user.lst", "Ann Lee\r\n 1 \r\nBob Ray\r\n 2 \r\n\r\nCy Dee\r\n 3 \r\n");
  for (int n = 1; n <= 3; ++n) t.dir.Write("user/" + std::to_string(n) + ".dat", Record("U"));
  t.dir.Write("user/2.ext", "01-01-1980\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 60 \r\n");
  t.dir.Write("user/2.eml", "mail");
  // Names the deleted user as well, yet has to stay byte for byte the same.
  const std::string status = "Bob Ray/10:00:00\r\n 0\r\n 4\r\n 3\r\n12-25-2026\r\n";
  t.dir.Write("data/status.dat", status);
  // Locked first, so the delete also has to take 2 out of the locked list.
  SetAccountLocked(t.node, 2, true);

  RemovedAccount removed = DeleteUserAccount(t.node, 2);
  EXPECT_TRUE(removed.listed && removed.record && removed.extension && removed.mailbox);
  EXPECT_EQ(t.dir.Read("user/user.lst"), "Ann Lee\r\n 1 \r\n\r\nCy Dee\r\n 3 \r\n");
  for (const char* gone : {"/user/2.dat", "/user/2.ext", "/user/2.eml"})
    EXPECT_FALSE(FileExists(t.dir.path() + gone)) << gone;
  EXPECT_TRUE(FileExists(t.dir.path() + "/user/3.dat"));
  EXPECT_FALSE(AccountLocked(t.node, 2));
  EXPECT_EQ(t.dir.Read("data/status.dat"), status);
  ASSERT_EQ(ReadUserList(t.node).size(), 2u);
  // Account 3 keeps its number, which is also the name of its files.
  EXPECT_EQ(ReadUserList(t.node)[1].number, 3);

  // A half-made account (listed, no files) goes just as well; a second delete finds nothing.
  t.dir.Write("user/user.lst", "Ann Lee\r\n 1 \r\nGhost\r\n 9 \r\n");
  removed = DeleteUserAccount(t.node, 9);
  EXPECT_TRUE(removed.listed);
  EXPECT_FALSE(removed.record || removed.extension || removed.mailbox);
  removed = DeleteUserAccount(t.node, 9);
  EXPECT_FALSE(removed.listed);
  EXPECT_EQ(t.dir.Read("user/user.lst"), "Ann Lee\r\n 1 \r\n");
}

TEST(UpdateUserRecord, ChangesOneFieldOrNothingForAMissingRecord) {
  TestNode t;
  t.dir.Write("user/4.dat", Record("Dee"));
  // The callback changes the record between reading and writing; a field it leaves alone, such as
  // the name, is kept.
  EXPECT_TRUE(UpdateUserRecord(t.node, 4, [](UserRecord& r) { r.securityLevel = "80"; }));
  EXPECT_EQ(ReadUserRecord(t.node, 4)->securityLevel, "80");
  EXPECT_EQ(ReadUserRecord(t.node, 4)->userName, "Dee");
  // With no record the result is false and no file is made.
  EXPECT_FALSE(UpdateUserRecord(t.node, 5, [](UserRecord& r) { r.securityLevel = "80"; }));
  EXPECT_FALSE(FileExists(t.dir.path() + "/user/5.dat"));
}

TEST(CreditUploadTo, AddsToTheCountersOrStartsAnExtension) {
  TestNode t;
  t.dir.Write("user/1.ext", "12-24-2026\r\n 2 \r\n 1 \r\n 100 \r\n 50 \r\n 33 \r\n");
  CreditUploadTo(t.node, 1, 1234);
  // 2 + 1 = 3 uploads and 100 + 1234 = 1334 bytes; the other four lines are kept.
  EXPECT_EQ(t.dir.Read("user/1.ext"), "12-24-2026\r\n 3 \r\n 1 \r\n 1334 \r\n 50 \r\n 33 \r\n");
  // Account 2 has no extension file, so one is started with a default date and 60 minutes, and
  // counts from zero.
  CreditUploadTo(t.node, 2, 10);
  std::optional<ExtensionFile> fresh = ReadExtensionFile(t.node, 2);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->lastCallDate, "01-01-1980");
  EXPECT_EQ(fresh->uploadFiles, 1);
  EXPECT_EQ(fresh->uploadBytes, 10);
  EXPECT_EQ(fresh->minutesLeft, 60);
}

TEST(NodeStatusFiles, EveryNodePresentGapsIncluded) {
  TestNode t;
  // Node 3 is written before node 1, yet the result is in node order and steps over the missing 2.
  t.dir.Write("node3.dat", "Bob Ray\r\n9600\r\nOslo\r\nCOM3\r\n");
  t.dir.Write("node1.dat", "Ann Lee\r\n2400\r\n");  // short: the rest read empty
  // A leading zero or a letter makes it no node file, so the user in it is not found below either.
  t.dir.Write("node01.dat", "Not A Node\r\n");
  t.dir.Write("nodex.dat", "Not A Node\r\n");
  std::vector<NodeStatus> nodes = ReadNodeStatusFiles(t.node);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].node, 1);
  EXPECT_EQ(nodes[0].cityState, "");
  EXPECT_EQ(nodes[1].node, 3);
  EXPECT_EQ(nodes[1].portName, "COM3");
  EXPECT_EQ(NodeOfUser(t.node, "Bob Ray"), 3);
  EXPECT_EQ(NodeOfUser(t.node, "Not A Node"), std::nullopt);
}

TEST(FileNames, ListableNamesAreDosNamesOfTwelveAtMost) {
  // Eight characters, a dot and three more make the twelve; letters may be of either case.
  for (const char* good : {"GAME.ZIP", "readme", "A.B", "12345678.123", "MY-FILE.TXT", "X_1$.~"})
    EXPECT_TRUE(IsListableFileName(good)) << good;
  // Device names are refused in either case and with an extension too. The whole part before the
  // dot has to match, so COMMAND.COM passes although it starts with COM.
  for (const char* bad :
       {"", ".ZIP", "GAME.", "123456789.ZIP", "GAME.ZIPX", "A.B.C", "MY FILE", "../ETC", "A/B",
        "A\\B", "CON", "con.txt", "COM1", "LPT2.DOC", "NUL", "GATE1"})
    EXPECT_FALSE(IsListableFileName(bad)) << bad;
  EXPECT_TRUE(IsListableFileName("COMMAND.COM"));
}

}  // namespace
}  // namespace tolvan::test

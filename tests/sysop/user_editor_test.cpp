#include "sysop/user_editor.h"

#include <gtest/gtest.h>

#include "data/password.h"
#include "sysop/sysop_bench.h"
#include "sysop/sysop_menu.h"
#include "sysop/wire_sysop.h"

namespace tolvan::test {
namespace {

TEST(UserEditor, EditsFieldsInPlaceAndNormalisesScreenSizeAndGraphics) {
  SysopBench b;
  // A field opens filled with its present value, so the backspaces match its length: two for 99,
  // nine for Sam Sysop, three for Yes.
  b.CallerTypes("e\b\b75\r");                        // level 99 -> 75
  b.CallerTypes("1" + std::string(9, '\b') + "\r");  // an emptied name keeps the old one
  b.CallerTypes("3\b\b12\r");                        // neither 80 nor 40
  b.CallerTypes("d\b\b\bMaybe\r");                   // neither Yes nor No
  b.CallerTypes("q");
  UserEditor(b.node);
  EXPECT_EQ(b.RecordLine(1, 14), "75");
  EXPECT_EQ(b.RecordLine(1, 2), "Sam Sysop");
  EXPECT_EQ(b.RecordLine(1, 4), "80");
  EXPECT_EQ(b.RecordLine(1, 15), "Yes");
  EXPECT_TRUE(Has(b.Log(), ">> Entered User Editor"));
  EXPECT_TRUE(Has(b.Sent(), "Welcome Back, "));
}

// A refused level says why and keeps the old one; "100" is not cut to "10".
TEST(UserEditor, TheLevelTakesOnlyWholeNumbersFrom1To99) {
  const struct {
    std::string typed;
    std::string stored;
  } cases[] = {
      {"AB", "99"},  {"0", "99"},    {"-1", "99"}, {"1.", "99"}, {" 5", "99"},
      {"100", "99"}, {"9999", "99"}, {"1", "1"},   {"42", "42"}, {"", "99"},
  };
  for (const auto& c : cases) {
    SysopBench b;
    b.CallerTypes("e\b\b" + c.typed + "\rq");
    UserEditor(b.node);
    EXPECT_EQ(b.RecordLine(1, 14), c.stored) << c.typed;
    // Empty input also leaves 99 in place but counts as no change, so it must not bring up the
    // message.
    const bool refused = !c.typed.empty() && c.stored != c.typed;
    EXPECT_EQ(Has(b.Sent(), "Bad Level! Levels Are Whole Numbers From 1 To 99."), refused)
        << c.typed;
  }
}

TEST(UserEditor, APasswordIsStoredAsTheHashAndNeverShown) {
  SysopBench b;
  b.CallerTypes("cnewpass\rq");
  UserEditor(b.node);
  const std::string stored = b.RecordLine(1, 13);
  EXPECT_TRUE(IsPasswordHash(stored));
  // The password was typed in small letters, yet the stored hash matches the capitals.
  EXPECT_TRUE(PasswordMatches(stored, "NEWPASS"));
  std::string shown = b.Sent() + b.Local();
  EXPECT_FALSE(Has(shown, "NEWPASS"));
  EXPECT_FALSE(Has(shown, "OPENUP"));
  // Opened again on the stored hash: its row stays empty.
  LoadUser(b.node, 1);
  b.CallerTypes("q");
  UserEditor(b.node);
  shown = b.Sent() + b.Local();
  // An encoded Argon2 hash begins with this text, so finding it would mean the stored hash had
  // reached a screen.
  EXPECT_FALSE(Has(shown, "$argon2"));
}

TEST(UserEditor, TransferFindsUsersByNumberOrNameAndRefusesOthers) {
  SysopBench b;
  b.CallerTypes("xnobody\r");   // not a user: asked again
  b.CallerTypes("jane doe\r");  // proper-cased before the look-up
  b.CallerTypes("q");
  UserEditor(b.node);
  EXPECT_TRUE(Has(b.Sent(), "Bad UserName/#!"));
  // A transfer switches the whole call to the other user: number, record and security level.
  EXPECT_EQ(b.node.call.userNumber, 2);
  EXPECT_EQ(b.node.user.userName, "Jane Doe");
  EXPECT_EQ(b.node.call.securityLevel, 50);
  EXPECT_TRUE(Has(b.Log(), " <> Changed To [Jane Doe]"));

  b.CallerTypes("x1\r");
  b.CallerTypes("x\r");  // an empty name gives up the transfer
  b.CallerTypes("q");
  UserEditor(b.node);
  EXPECT_EQ(b.node.call.userNumber, 1);
  EXPECT_EQ(b.node.call.extensionOwner, 0);
}

TEST(UserEditor, AChangeMadeElsewhereMeanwhileIsReplacedWholeAndLogged) {
  SysopBench b;
  // The step runs when the editor first waits for a key, after it has read level 99. The file then
  // says 98, and q makes the editor write its own copy over it.
  b.Then([&b] {
    b.WriteUser(1, "Sam Sysop", "OPENUP", "98");  // another node saves the record
    b.line.Feed("q");
  });
  UserEditor(b.node);
  EXPECT_EQ(b.RecordLine(1, 14), "99");
  EXPECT_TRUE(Has(b.Log(), "[Sam Sysop] Was Changed At Another Node Meanwhile"));

  // Jane is on line at node 2: a save there will replace the sysop's edit.
  b.dir.Write("node2.dat", "Jane Doe\r\n9600\r\nTown, St\r\nCOM2\r\n");
  b.dir.Write("node1.dat", "Sam Sysop\r\n9600\r\nTown, St\r\nCOM1\r\n");
  b.CallerTypes("x2\rq");
  UserEditor(b.node);
  EXPECT_TRUE(Has(b.Log(), " <> [Jane Doe] Is On Line At Node 2: A Save There Replaces This Edit"));
  // Sam is listed at node 1, the node doing the editing, and that entry must raise no warning.
  EXPECT_FALSE(Has(b.Log(), "At Node 1"));

  SysopBench quiet;
  quiet.CallerTypes("q");
  UserEditor(quiet.node);
  EXPECT_FALSE(Has(quiet.Log(), "Meanwhile"));
}

TEST(UserEditor, AfterATransferTheCallersMinutesStayWithTheCaller) {
  SysopBench b;
  b.node.hooks.saveExtension = SaveExtension;
  WireSysop(b.node);
  b.node.call.minutesLeft = 33;
  b.node.ext.lastCallDate = b.clock.DateText();
  b.CallerTypes("x2\rq");
  UserEditor(b.node);
  // Emptying the file first makes any later write to Jane's extension visible.
  b.dir.Write("user/2.ext", "");
  // The call now belongs to user 2, but the 33 minutes must still land in the extension of user 1,
  // who dialled in.
  b.node.Run(b.node.hooks.saveExtension);
  EXPECT_TRUE(Has(b.dir.Read("user/1.ext"), " 33 \r\n"));
  EXPECT_EQ(b.dir.Read("user/2.ext"), "");
  EXPECT_EQ(b.node.call.userNumber, 2);
}

TEST(SysopMenu, DropToDosNeedsLevel99EvenAfterAnEditInTheSameCall) {
  SysopBench b;
  // The u opens the editor, e lowers the caller's own level from 99 to 50, and q returns to the
  // menu, where d must now be refused without a prompt.
  b.CallerTypes("ue\b\b50\rq");
  b.CallerTypes("d");
  b.CallerTypes("q");
  EXPECT_THROW(SysopMenu(b.node), Enter);
  EXPECT_FALSE(Has(b.Sent(), "Drop To Dos Password"));

  SysopBench low;
  LoadUser(low.node, 2);
  // No keys are scripted, so Enter has to be thrown before the menu waits for one.
  EXPECT_THROW(SysopMenu(low.node), Enter);
  EXPECT_FALSE(Has(low.Sent(), "SysOp Menu/?=Help"));
}

}  // namespace
}  // namespace tolvan::test

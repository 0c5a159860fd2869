// The message area over a fake line: the menu, the bases and their levels, the reader in
// its plain form, the skip, the new-scan and the store.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "data/base_files.h"
#include "data/message_record.h"
#include "harness/test_node.h"
#include "messages/message_menu.h"
#include "messages/message_store.h"
#include "node/dispatcher.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// Leaves RunCall both when the script is used up and when the main menu is entered, so a reader or
// menu that asks for more keys than a test gives ends the run instead of waiting on.
struct OutOfKeys {};

// In each record the fourth line is the level needed: 0, 80 and 10 against the caller's 50, which
// hides base 2 alone. The blank line ahead of record 3 has to be passed over, and the codes in its
// title must be applied before "Open Three" can match.
const std::string kBases =
    "1\r\nGeneral\r\ngeneral\r\n0\r\n100\r\nNo\r\n"
    "2\r\nClosed\r\nclosed\r\n80\r\n100\r\nNo\r\n"
    "\r\n3\r\n|1Open|6 Three\r\nthree\r\n10\r\n100\r\nNo\r\n";

// Sender, recipient and time are the same for every record, so the expected headers can be spelled
// out; a test varies just the number, title, date and text.
std::string Message(int n, const std::string& title, const std::string& date,
                    const std::string& text) {
  return FormatMessageRecord(n, {"", "Ann", "Everyone", "note", title, date, "10:00:00", ""}, text);
}

class MessageAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.dir.Write("bases.dat", kBases);
    // The explicit length 3 keeps the NUL and the b behind it; built from the bare literal, the
    // string would end after the a.
    t.dir.Write("msgs/general.dat", Message(1, "First", "01-02-2026", "one|2yellow") +
                                        Message(2, "Second", "03-04-2026", std::string("a\0b", 3)));
    // The index holds the count apart from the records, so a test that changes how many records
    // there are has to rewrite this file too. Base 3 gets an index of 0 and no record file: an
    // empty base, as opposed to one without an index.
    t.dir.Write("msgs/general.idx", " 2 \r\n");
    t.dir.Write("msgs/three.idx", " 0 \r\n");
    // The second line is the message total of the whole board, which a stored post raises from 2
    // to 3 and an aborted one leaves alone.
    t.dir.Write("data/status.dat", "Ann/10:00:00\r\n 2 \r\n 5\r\n 1\r\n01-02-2026\r\n");
    t.node.log.Open(t.dir.path() + "/node1.log");
    t.node.user.userName = "Bob";
    t.node.user.securityLevel = "50";
    t.node.user.screenSize = "80";
    t.node.user.ibmGraphics = "Yes";
    t.node.call.userLoaded = true;
    t.node.call.minutesLeft = 45;
    // The scan date, 03-01-2026, falls between the first message (01-02-2026) and the second
    // (03-04-2026), so exactly one of them is new.
    t.node.ext.scanYearValue = 2026;
    t.node.ext.scanMonthValue = 3;
    t.node.ext.scanDayValue = 1;
    t.node.places[Place::MessageMenu] = MessageMenuPlace;
    t.node.places[Place::MainMenu] = [](Node&) { throw OutOfKeys{}; };
  }
  // Runs the message area from the main menu's M, one key per wait, until the keys run out
  // or the main menu is entered; what the caller was sent.
  std::string Run(std::vector<std::string> keys) {
    // The idle hook stays in the line after Run returns, so it shares ownership of the queue
    // instead of pointing at a local. One entry is fed per wait, and an entry may hold several
    // bytes that arrive together.
    auto queue = std::make_shared<std::deque<std::string>>(keys.begin(), keys.end());
    t.line.onIdle = [this, queue] {
      if (queue->empty()) throw OutOfKeys{};
      t.line.Feed(queue->front());
      queue->pop_front();
    };
    EXPECT_THROW(RunCall(t.node, Place::MessageMenu), OutOfKeys);
    return t.Sent();
  }
  bool Has(const std::string& sent, const std::string& piece) {
    return sent.find(piece) != std::string::npos;
  }
  // gtest builds a new fixture for each test, so files and levels changed in one test don't reach
  // the next; two Runs within a test do share them.
  TestNode t;
};

TEST_F(MessageAreaTest, MenuPromptShowsCountBaseAndMinutes) {
  std::string sent = Run({"x", "q"});
  EXPECT_TRUE(Has(sent, "[ 2 Msgs ] <General>\r\n( 45 Left )[Msg Menu/?=Help] ")) << sent;
  EXPECT_TRUE(Has(sent, "Quit\r\n"));
  EXPECT_TRUE(Has(t.dir.Read("node1.log"), "-=-=-=] Entered Message Area [=-=-=-"));
}

TEST_F(MessageAreaTest, PlainReaderShowsHeaderCodesAndNulsThenQuits) {
  // The first q leaves the reader and the second leaves the menu, which enters the main menu's
  // place and so ends the run.
  std::string sent = Run({"r", "n", "q", "q"});
  EXPECT_TRUE(Has(sent,
                  " Post Number 1 Of 2\r\n+=-=-=-=-=-=-+\r\n: Post Title : First\r\n"
                  ": Post From  : Ann\r\n: Posted To  : Everyone\r\n"
                  ": Send Date  : 01-02-2026\r\n: Send Time  : 10:00:00\r\n"))
      << sent;
  EXPECT_TRUE(Has(sent, "oneyellow\r\n")) << sent;  // the code is applied, not shown
  EXPECT_TRUE(Has(sent, "a b\r\n"));                // NUL shown as a space
  EXPECT_TRUE(Has(sent, " Post Number 2 Of 2"));
  EXPECT_TRUE(Has(sent, "Quit\r\n\r\n\r\n")) << sent;  // the reader's, then the menu's lines
}

// Another node posts while the caller reads: the count follows the base.
TEST_F(MessageAreaTest, TheCountShownFollowsPostsMadeMeanwhile) {
  int step = 0;
  t.line.onIdle = [&] {
    switch (step++) {
      case 0:
        return t.line.Feed("r");
      case 1:
        // Records and index are both written before the n is fed, so the reader's next header
        // already has the new count: 1 Of 2 is followed by 2 Of 4. The two further n keys walk on
        // to message 4, one of those just added.
        AppendRecord(t.dir.path() + "/msgs/general.dat",
                     Message(3, "Third", "03-05-2026", "meanwhile") +
                         Message(4, "Fourth", "03-05-2026", "meanwhile"));
        t.dir.Write("msgs/general.idx", " 4 \r\n");
        return t.line.Feed("n");
      case 2:
      case 3:
        return t.line.Feed("n");
      default:
        throw OutOfKeys{};
    }
  };
  EXPECT_THROW(RunCall(t.node, Place::MessageMenu), OutOfKeys);
  const std::string sent = t.Sent();
  EXPECT_TRUE(Has(sent, " Post Number 1 Of 2\r\n")) << sent;
  EXPECT_TRUE(Has(sent, " Post Number 2 Of 4\r\n")) << sent;
  EXPECT_TRUE(Has(sent, " Post Number 4 Of 4\r\n")) << sent;
}

TEST_F(MessageAreaTest, AnsiTextPausesAtRow20AndSpaceStopsIt) {
  std::string longText;
  for (int i = 1; i <= 30; ++i) longText += "line " + std::to_string(i) + "\r\n";
  t.dir.Write("msgs/general.dat", Message(1, "Long", "01-02-2026", longText) +
                                      Message(2, "Also", "01-02-2026", longText));
  t.node.call.ansi = true;
  std::string sent = Run({"r", "x", "n", "q", "q"});
  size_t pause = sent.find("[special 10]");
  ASSERT_NE(pause, std::string::npos) << sent;
  EXPECT_NE(sent.rfind("line 15\r\n", pause), std::string::npos);  // rows 5 to 19
  EXPECT_GT(sent.find("line 16\r\n"), pause);
  EXPECT_NE(sent.find("line 30\r\n"), std::string::npos);
  // Space sent with the R: the first message stops at once, its prompt follows.
  t.dir.Write("msgs/general.dat", Message(1, "Long", "01-02-2026", longText));
  sent = Run({"r ", "q", "q"});
  EXPECT_EQ(sent.find("line 2\r\n"), std::string::npos) << sent;
  EXPECT_NE(sent.find("eply To Sender"), std::string::npos);
}

TEST_F(MessageAreaTest, SkipToANumberOrNoMatch) {
  std::string sent = Run({"r", "s", "2", "\r", "s", "0", "\r", "x", "q", "q"});
  EXPECT_TRUE(Has(sent, "General Msgs Are [1 - 2]")) << sent;
  EXPECT_TRUE(Has(sent, "Scanning.. "));
  EXPECT_TRUE(Has(sent, " Post Number 2 Of 2"));
  EXPECT_TRUE(Has(sent, "[No Match! Going To #1]"));
  // 3 is one past the count of 2 and ends the base, whereas 0, below the range, fell back to
  // message 1.
  sent = Run({"r", "s", "3", "\r"});
  EXPECT_TRUE(Has(sent, "[End Of Messages!]")) << sent;
}

// Five digits reach message 10,001; a four-digit field would have cut the number to 1000.
TEST_F(MessageAreaTest, SkipTakesAsManyDigitsAsTheCountHas) {
  std::string base;
  for (int n = 1; n <= 10001; ++n) base += Message(n, "T" + std::to_string(n), "01-02-2026", "x");
  t.dir.Write("msgs/general.dat", base);
  // The index has to agree with the records just written, since the range shown and the width of
  // the number field follow the count.
  t.dir.Write("msgs/general.idx", " 10001 \r\n");
  std::string sent = Run({"r", "s", "10001\r", "q", "q"});
  EXPECT_TRUE(Has(sent, "General Msgs Are [1 - 10001]")) << sent.substr(0, 2000);
  EXPECT_TRUE(Has(sent, "Skip To Msg #10001\r\n"));
  EXPECT_TRUE(Has(sent, ": Post Title : T10001\r\n"));
}

TEST_F(MessageAreaTest, ADamagedRecordEndsTheBaseWithALogLine) {
  // The second record breaks off at "ha" while the index still says 2, so the n does try to read
  // it and must get the end of the base instead of a partial message.
  t.dir.Write("msgs/general.dat", Message(1, "First", "01-02-2026", "ok") +
                                      " 2 \r\nAnn\r\nAll\r\nn\r\nCut\r\nd\r\nt\r\nha");
  std::string sent = Run({"r", "n"});
  EXPECT_TRUE(Has(sent, "[End Of Messages!]")) << sent;
  // The check stops short of the offset, which depends on the length of the first record.
  EXPECT_TRUE(Has(t.dir.Read("node1.log"), "[!] Damaged Message Record In general.dat At Byte"));
}

TEST_F(MessageAreaTest, LevelsHideBasesFromTheListAndTheSteps) {
  // After Enter has selected base 1, the first ] passes over 2 to 3 and the second finds nothing
  // higher; the first [ goes back to 1 and the other two find nothing lower.
  std::string sent = Run({"a", "2", "\r", "\r", "]", "]", "[", "[", "[", "q"});
  EXPECT_FALSE(Has(sent, "Closed")) << sent;
  EXPECT_TRUE(Has(sent, "Open Three"));  // colour codes applied in the list
  // 2 is closed: the prompt again; Enter then selects base 1.
  EXPECT_TRUE(Has(sent, "Base #[?]: 2\r\nBase #[?]: \r\n")) << sent;
  EXPECT_TRUE(Has(sent, "Up Area\r\n\r\n\r\n[ 0 Msgs ] <Open Three>")) << sent;
  EXPECT_TRUE(Has(sent, "Up Area\r\n\r\n[Highest Base!]\r\n\r\n\r\n[ 0 Msgs ] <Open Three>"));
  EXPECT_TRUE(Has(sent, "Down Area\r\n\r\n\r\n[ 2 Msgs ] <General>"));
  EXPECT_TRUE(Has(sent, "Down Area\r\n\r\n[Lowest Base!]"));
  EXPECT_TRUE(Has(t.dir.Read("node1.log"), "-)(- Changed To General -)(-"));
}

TEST_F(MessageAreaTest, LowestBaseStandsOnItsOwnLineWhenEveryLowerBaseIsClosed) {
  t.node.call.securityLevel = 50;  // 1 is open to everyone: close it here
  std::string bases = kBases;
  // The text replaced is 12 bytes long: 7 letters, a line end, the 0 and a line end. The
  // lower-case search misses the title "General". With levels 90 and 80 below it, base 3 is the
  // lowest one a caller at 50 can enter.
  bases.replace(bases.find("general\r\n0\r\n"), 12, "general\r\n90\r\n");
  t.dir.Write("bases.dat", bases);
  std::string sent = Run({"a", "3", "\r", "[", "q"});
  EXPECT_TRUE(Has(sent, "Down Area\r\n\r\n[Lowest Base!]")) << sent;
  EXPECT_TRUE(Has(sent, "<Open Three>"));
}

TEST_F(MessageAreaTest, ABaseWithoutIndexSaysSoAndTheFirstPostCreatesIt) {
  RemoveFile(t.dir.path() + "/msgs/three.idx");
  std::string sent = Run({"a", "3", "\r", "q"});
  EXPECT_TRUE(Has(sent, "\r\nNo Messages In Open Three\r\n")) << sent;
  EXPECT_TRUE(Has(sent, "[ 0 Msgs ] <Open Three>"));
  // Enter alone at the recipient prompt addresses the post to Everyone; after the title and one
  // line of text, / and s store it.
  sent = Run({"a", "3", "\r", "p", "\r", "Hi\r", "text\r", "/", "s", "q"});
  // The stored index has no blank after the number, unlike the ones written in SetUp, so both
  // forms occur on disk.
  EXPECT_EQ(t.dir.Read("msgs/three.idx"), " 1\r\n");
  EXPECT_TRUE(Has(sent, "[ 1 Msgs ] <Open Three>")) << sent;
  EXPECT_TRUE(Has(t.dir.Read("msgs/three.dat"), " 1 \r\nBob\r\nEveryone\r\n"));
  EXPECT_TRUE(Has(t.dir.Read("data/status.dat"), "\r\n 3 \r\n"));
}

TEST_F(MessageAreaTest, AnAbortedPostStoresNothing) {
  std::string before = t.dir.Read("msgs/general.dat");
  // The y confirms the abort. Records, index and board total are then checked one by one, since a
  // post changes all three.
  Run({"p", "Bob\r", "Hi\r", "text\r", "/", "a", "y", "q"});
  EXPECT_EQ(t.dir.Read("msgs/general.dat"), before);
  EXPECT_EQ(t.dir.Read("msgs/general.idx"), " 2 \r\n");
  EXPECT_TRUE(Has(t.dir.Read("data/status.dat"), "\r\n 2 \r\n"));
}

TEST_F(MessageAreaTest, NewScanStartsAtTheFirstNewMessageAndWalksEveryOpenBase) {
  // The first n is the menu's new-scan; the second is typed at message 2 and moves the scan past
  // closed base 2 to base 3.
  std::string sent = Run({"n", "n", "q"});
  EXPECT_TRUE(Has(t.dir.Read("node1.log"), "-)(- NewScanning Messages -)(-"));
  EXPECT_TRUE(Has(sent, "Scanning [1] [2 Msgs] [General] ")) << sent;
  EXPECT_FALSE(Has(sent, "Post Number 1 Of"));  // before the caller's last call
  EXPECT_TRUE(Has(sent, " Post Number 2 Of 2"));
  EXPECT_TRUE(Has(sent, "Scanning [3] [0 Msgs] [Open Three] "));
  EXPECT_TRUE(Has(sent, "[Highest Base!]"));
  EXPECT_TRUE(Has(sent, "[ 0 Msgs ] <Open Three>"));  // the last base stays current
}

TEST_F(MessageAreaTest, NewScanCountsAMessageOfALaterYearAsNew) {
  // Against 12-30-2025, message 1 of 01-02-2026 has both a lower month and a lower day, so it
  // counts as new only if the year is compared first.
  t.node.ext.scanYearValue = 2025;
  t.node.ext.scanMonthValue = 12;
  t.node.ext.scanDayValue = 30;
  std::string sent = Run({"n", "q"});
  EXPECT_TRUE(Has(sent, " Post Number 1 Of 2")) << sent;
}

}  // namespace
}  // namespace tolvan::test

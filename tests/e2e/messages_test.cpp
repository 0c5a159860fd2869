// Message bases over telnet: a message posted on one node, read, replied to with a quote on
// another and found by the author's new-scan; nodes posting at the same moment; the purge of
// a full base.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <set>

#include "harness/e2e_flows.h"
#include "harness/message_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {
namespace {


// The records of a message file, split at the terminator lines.
std::vector<std::string> Records(const std::string& data) {
  // Each record keeps its terminator of three bytes. In "A\xa7\r\nB\xa7\r\n" the first mark is at
  // 1, giving bytes 0 to 3 and a new start at 4; the second is at 5, giving bytes 4 to 7 and a
  // start at 8, the size of the data.
  std::vector<std::string> records;
  size_t start = 0;
  for (size_t end; (end = data.find("\xa7\r\n", start)) != std::string::npos; start = end + 3)
    records.push_back(data.substr(start, end + 3 - start));
  // A record cut off before its terminator would otherwise be dropped unnoticed. Empty data
  // passes, with no records.
  EXPECT_EQ(start, data.size()) << "bytes after the last record";
  return records;
}

// Keys typed while a message is shown are dropped (only Space counts there): a test waits
// for the cursor to reach the read prompt.
bool AtReadPrompt(TestCaller& caller) {
  // The sequence puts the cursor at row 23, column 61. Waiting for the prompt's words alone could
  // be too early for the next key.
  return caller.WaitFor("\x1b[23;61H");
}

// Two lines, such as "12-21-2026" and "10:00:00". The clock varies, so the tests match only the
// form.
const std::string kDateTime = "\\d\\d-\\d\\d-\\d{4}\r\n\\d\\d:\\d\\d:\\d\\d\r\n";

// Both callers stay on line throughout, each on a node of its own. What one node writes to the
// base must therefore be seen by the other while it is running.
TEST(Messages, PostReadReplyWithQuoteAndNewScanAcrossTwoNodes) {
  TestBoard board;
  board.StartNode({"NODE1"});
  board.StartNode({"NODE2"});
  TestCaller ann(board.Port());
  ASSERT_TRUE(NewCallerAtMessageMenu(ann, "Ann Author"));
  ASSERT_TRUE(PostFromMenu(ann, "bob reader", "hello bob", {"First line here.", "Second line."}));
  EXPECT_TRUE(Contains(ann.Transcript(), "[ 1 Msgs ]"));

  TestCaller bob(board.Port());
  ASSERT_TRUE(NewCallerAtMessageMenu(bob, "Bob Reader"));
  bob.Type("r");
  ASSERT_TRUE(bob.WaitForScreen("eply To Sender")) << bob.Screen().Text();
  ASSERT_TRUE(AtReadPrompt(bob));
  ASSERT_TRUE(bob.WaitForScreen("Second line."));
  std::string screen = bob.Screen().Text();
  EXPECT_TRUE(Contains(screen, "[Msg From]: Ann Author")) << screen;
  EXPECT_TRUE(Contains(screen, "[Msg To]: Bob Reader")) << screen;
  EXPECT_TRUE(Contains(screen, "[Title]: Hello Bob")) << screen;
  EXPECT_TRUE(Contains(screen, "[ 1 / 1 ]")) << screen;
  // On the screen date and time share a line with a slash between them; in the file they are two
  // lines.
  EXPECT_TRUE(std::regex_search(screen, std::regex("\\d\\d-\\d\\d-\\d{4}/\\d\\d:\\d\\d:\\d\\d")));
  EXPECT_TRUE(Contains(screen, "First line here."));

  bob.Type("r");
  ASSERT_TRUE(bob.WaitFor("Quote Previous Msg Into Your Reply?"));
  bob.Type("y");
  ASSERT_TRUE(bob.WaitFor("Reading In Text..."));
  ASSERT_TRUE(ComposeAndSave(bob, "re hello", {"Thanks, Ann!"})) << bob.Screen().Text();
  // Back in the reader at the message replied to, then on to the reply.
  ASSERT_TRUE(bob.WaitFor("[ 1 / 2 ]"));
  ASSERT_TRUE(AtReadPrompt(bob));
  bob.Type("n");
  ASSERT_TRUE(bob.WaitFor("[ 2 / 2 ]")) << bob.Screen().Text();
  ASSERT_TRUE(AtReadPrompt(bob));
  ASSERT_TRUE(bob.WaitForScreen("Thanks, Ann!"));
  EXPECT_TRUE(Contains(bob.Screen().Text(), "[Reply To] Hello Bob [By] Ann Author"));
  EXPECT_TRUE(Contains(bob.Screen().Text(), "[Quoted Message Text]"));
  bob.Type("q");
  ASSERT_TRUE(bob.WaitFor(kMessagePrompt));

  // At the menu this key starts the new-scan, in the reader it goes to the next message. The scan
  // begins with Ann's own message, hence 1 of 2, and going on from the last one ends it.
  ann.Type("n");
  ASSERT_TRUE(ann.WaitFor("Scanning "));
  ASSERT_TRUE(ann.WaitFor("[ 1 / 2 ]"));
  ASSERT_TRUE(AtReadPrompt(ann));
  ann.Type("n");
  ASSERT_TRUE(ann.WaitFor("[ 2 / 2 ]"));
  ASSERT_TRUE(AtReadPrompt(ann));
  ASSERT_TRUE(ann.WaitForScreen("Thanks, Ann!"));
  ann.Type("n");
  ASSERT_TRUE(ann.WaitFor("Highest Base!"));
  ASSERT_TRUE(ann.WaitFor(kMessagePrompt));

  auto records = Records(board.Read("msgs/general.dat"));
  ASSERT_EQ(records.size(), 2u);
  // The whole record has to match, in this order: number between blanks, author, addressee, the
  // author's note from the sign-up, title, date, time, text and terminator.
  EXPECT_TRUE(std::regex_match(
      records[0], std::regex(" 1 \r\nAnn Author\r\nBob Reader\r\nLikes Modems\r\nHello Bob\r\n" +
                             kDateTime + "First line here.\r\nSecond line.\r\n\r\n\xa7\r\n")))
      << records[0];
  // The frame is 79 columns wide: two corners, 28 dashes on either side and the 21 characters of
  // "[Quoted Message Text]", with the pipe codes not counted.
  const std::string quoteTop = "|7\xda" + std::string(28, '\xc4') + "[|1Quoted Message Text|7]" +
                               std::string(28, '\xc4') + "\xbf\r\n";
  // Quoted lines are filled up to 77 columns between the bars: 16 characters and 61 blanks, then
  // 12 and 65. The third, blank row comes from the empty line that ends the quoted message.
  std::string expectedText = "|3Re: [Reply To] |1Hello Bob |3[By] |1Ann Author\r\n|6" + quoteTop +
                             "\xb3|6First line here." + std::string(61, ' ') +
                             "|7\xb3\r\n\xb3|6Second line." + std::string(65, ' ') +
                             "|7\xb3\r\n\xb3|6" + std::string(77, ' ') + "|7\xb3\r\n|7\xc0" +
                             std::string(77, '\xc4') + "\xd9|6\r\n\r\nThanks, Ann!\r\n\r\n\xa7\r\n";
  // The start and the end are compared separately, which leaves out the date and time between
  // them.
  EXPECT_TRUE(
      records[1].starts_with(" 2 \r\nBob Reader\r\nAnn Author\r\nLikes Modems\r\nRe Hello\r\n"))
      << records[1];
  EXPECT_TRUE(records[1].ends_with(expectedText)) << records[1];
  EXPECT_EQ(board.Read("msgs/general.idx"), " 2 \r\n");
  // The line break in front makes this a whole line, so a counter such as " 12 " cannot match.
  EXPECT_TRUE(Contains(board.Read("data/status.dat"), "\r\n 2 \r\n"));
}

TEST(Messages, ThreeNodesPostingAtOnceGetDistinctNumbers) {
  TestBoard board;
  std::vector<std::unique_ptr<TestCaller>> callers;
  for (int node = 1; node <= 3; ++node) board.StartNode({"NODE" + std::to_string(node)});
  for (int i = 0; i < 3; ++i) {
    callers.push_back(std::make_unique<TestCaller>(board.Port()));
    ASSERT_TRUE(NewCallerAtMessageMenu(*callers.back(), "Poster " + std::string(1, 'A' + i)));
  }
  // Every caller is taken as far as the editor's command prompt, so that a single key is left for
  // the moment of saving.
  for (auto& caller : callers) {
    caller->Type("p");
    ASSERT_TRUE(caller->WaitFor("[Msg To Who? <All>]"));
    caller->Enter();
    ASSERT_TRUE(ReachLineEditor(*caller));
    caller->Type("Same Time");
    caller->Enter();
    caller->Type("Posted together.");
    caller->Enter();
    caller->Type("/");
    ASSERT_TRUE(caller->WaitFor("Command/?"));
  }
  // All keys go out before the first wait; otherwise the posts would be saved one after another.
  for (auto& caller : callers) caller->Type("s");
  for (auto& caller : callers) ASSERT_TRUE(caller->WaitFor(kMessagePrompt));

  auto records = Records(board.Read("msgs/general.dat"));
  ASSERT_EQ(records.size(), 3u);
  std::set<std::string> numbers, authors;
  for (const std::string& r : records) {
    numbers.insert(r.substr(0, r.find("\r\n")));
    // The author stands between the first line break and the addressee, "Everyone" after an empty
    // answer. In " 1 \r\nPoster A\r\nEveryone" the breaks are at 3 and 13, so 8 characters are
    // taken from 5.
    authors.insert(r.substr(r.find("\r\n") + 2, r.find("\r\nEveryone") - r.find("\r\n") - 2));
  }
  // A set drops duplicates, so two posts with one number would leave fewer than three entries.
  // Which poster got which number is left open.
  EXPECT_EQ(numbers, (std::set<std::string>{" 1 ", " 2 ", " 3 "}));
  EXPECT_EQ(authors, (std::set<std::string>{"Poster A", "Poster B", "Poster C"}));
  EXPECT_EQ(board.Read("msgs/general.idx"), " 3 \r\n");
  EXPECT_TRUE(Contains(board.Read("data/status.dat"), "\r\n 3 \r\n"));
}

TEST(Messages, AFourthPostIntoABaseOfThreePurgesTheOldest) {
  TestBoard board;
  std::string bases = board.Read("bases.dat");
  // The 17 characters are the three lines with their line breaks (9, 3 and 5). If the demo board's
  // entry read differently, find would give npos and replace would throw, so the test cannot run
  // on with the old limit.
  bases.replace(bases.find("general\r\n0\r\n100\r\n"), 17, "general\r\n0\r\n3\r\n");
  board.Write("bases.dat", bases);
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(NewCallerAtMessageMenu(caller, "Pat Purge"));
  for (const char* title : {"one", "two", "three"})
    ASSERT_TRUE(PostFromMenu(caller, "", title, {std::string("Text of ") + title}));
  // Posted step by step, because the purge announces itself between the save and the thanks.
  caller.Type("p");
  ASSERT_TRUE(caller.WaitFor("[Msg To Who? <All>]"));
  caller.Enter();
  ASSERT_TRUE(ComposeAndSave(caller, "four", {"Text of four"}));
  ASSERT_TRUE(caller.WaitFor("Erasing"));
  ASSERT_TRUE(caller.WaitFor("Thank You!"));
  ASSERT_TRUE(caller.WaitFor("[ 3 Msgs ]"));

  auto records = Records(board.Read("msgs/general.dat"));
  ASSERT_EQ(records.size(), 3u);
  const char* titles[] = {"Two", "Three", "Four"};
  for (int i = 0; i < 3; ++i) {
    // The messages left are numbered again from 1: "Two" was number 2 and is now 1.
    EXPECT_TRUE(records[i].starts_with(" " + std::to_string(i + 1) + " \r\nPat Purge\r\n"))
        << records[i];
    EXPECT_TRUE(Contains(records[i], std::string("\r\n") + titles[i] + "\r\n")) << records[i];
  }
  EXPECT_EQ(board.Read("msgs/general.idx"), " 3 \r\n");
  EXPECT_TRUE(Contains(board.Read("data/status.dat"), "\r\n 3 \r\n"));
  // The purge must leave no working file of its own in the directory.
  for (const auto& entry : std::filesystem::directory_iterator(board.Path("msgs"))) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.ends_with(".dat") || name.ends_with(".idx") || name.ends_with(".lck"))
        << "left behind: " << name;
  }
}

}  // namespace
}  // namespace tolvan::test

/*
 * Runs the BBS list's menu with scripted keys and checks the table it draws, its pauses, the
 * records it files and the log. The list never returns to its caller in these tests: Q leaves by
 * throwing Enter for the main menu, which RunList catches. The last test skips the menu and
 * appends from several threads, then reads the file back with the record reader.
 */
#include "community/bbs_list.h"

#include <gtest/gtest.h>

#include <thread>

#include "data/bbs_list_file.h"
#include "harness/key_script.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

// Each record is a blank line and then number, software and information; the blank lines must not
// count as fields.
std::string Records(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    text += "\r\n555-000-" + n + "\r\nSoft" + n + "\r\nBoard Number " + n + "\r\n";
  }
  return text;
}

class BbsListTest : public ::testing::Test {
 protected:
  BbsListTest() {
    t.node.call.ansi = true;
    t.node.log.Open(t.dir.path() + "/node1.log");
  }
  // The list's menu with the keys until Q enters the main menu.
  void RunList(std::vector<std::string> keys) {
    // The closing q also proves that the keys before it were used up as planned. If a prompt
    // swallows it, the script runs dry and OutOfKeys reports the test as failed.
    keys.push_back("q");
    Script(t, keys);
    try {
      BbsList(t.node);
      ADD_FAILURE() << "the list returned";
    } catch (const Enter& e) {
      EXPECT_EQ(e.place, Place::MainMenu);
    } catch (const OutOfKeys&) {
      ADD_FAILURE() << "the list still waits for a key";
    }
  }
  TestNode t;
};

TEST_F(BbsListTest, RowsLineUpWithTheFrameForEveryTerminal) {
  // The second board fills every column: 12, 8 and 47 characters. With a space on each side that
  // gives the 14, 10 and 49 dashes of the rule. The blank lines between the records must be
  // skipped.
  t.dir.Write("text/bbslist.txt",
              "555-010-2323\r\nTolvan\r\nThe Demo Board\r\n"
              "\r\n\r\n123456789012\r\nSoftware\r\n" +
                  std::string(47, 'i') + "\r\n");
  for (bool ansi : {true, false}) {
    t.node.call.ansi = ansi;
    RunList({"r"});
    const std::string rule = "\xc3" + std::string(14, '\xc4') + "\xc5" + std::string(10, '\xc4') +
                             "\xc5" + std::string(49, '\xc4') + "\xb4";
    const std::string screen = t.Local();
    EXPECT_NE(screen.find(rule), std::string::npos);
    EXPECT_NE(screen.find("\xb3 555-010-2323 \xb3 Tolvan   \xb3 The Demo Board" +
                          std::string(34, ' ') + "\xb3"),
              std::string::npos)
        << "ansi " << ansi;
    EXPECT_NE(screen.find("\xb3 123456789012 \xb3 Software \xb3 " + std::string(47, 'i') + " \xb3"),
              std::string::npos)
        << "ansi " << ansi;
  }
  EXPECT_NE(t.dir.Read("node1.log").find("(-) Read BBS List (-)"), std::string::npos);
}

TEST_F(BbsListTest, ALongListPausesBeforeTheNineteenthBoard) {
  t.dir.Write("text/bbslist.txt", Records(45));
  // The two spaces answer the two pauses: 18 boards, then 23 more up to number 41, then the last 4
  // without a stop.
  RunList({"r", " ", " "});
  const std::string sent = t.Sent();
  const size_t pause = sent.find("[special 10]");
  ASSERT_NE(pause, std::string::npos);
  EXPECT_LT(sent.find("Board Number 18"), pause);
  EXPECT_GT(sent.find("Board Number 19"), pause);
  // Then a pause every 23 rows.
  const size_t second = sent.find("[special 10]", pause + 1);
  EXPECT_LT(sent.find("Board Number 41"), second);
  EXPECT_GT(sent.find("Board Number 42"), second);
}

TEST_F(BbsListTest, NoListAndNoNetMailSaySo) {
  RunList({"r", "n", "x"});
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("Read\r\n\r\n\x1b[31;1mNo BBS's On File Yet!\r\n\r\n"), std::string::npos);
  EXPECT_NE(sent.find("NetMail\r\n\r\n\x1b[31;1mNo NetMail Support Yet!"), std::string::npos);
}

TEST_F(BbsListTest, AnAddedBoardIsFiledAsOneCleanRecord) {
  // The last line has no line end, so the append must supply one first or the new number would run
  // on from the old text.
  t.dir.Write("text/bbslist.txt", "555-010-2323\r\nTolvan\r\nNo Line End");
  // Cleaning keeps the colour code |4 but drops the form feed and |U. The x at the question is
  // ignored and y files the record.
  RunList({"a", Typed("555-123-4567"), Typed("synchro"), Typed("red news|4 and\x0c files|U"), "x",
           "y"});
  EXPECT_EQ(t.dir.Read("text/bbslist.txt"),
            "555-010-2323\r\nTolvan\r\nNo Line End\r\n"
            "555-123-4567\r\nSynchro\r\nRed News|4 And Files\r\n");
  EXPECT_NE(t.Sent().find("Filing\x1b[34;1m...\x1b[33;1mSaved!"), std::string::npos);
  EXPECT_NE(t.dir.Read("node1.log")
                .find("(-) Adding To BBS List (-)\r\n"
                      "(-) Added +Red News|4 And Files (-)\r\n"),
            std::string::npos);
}

TEST_F(BbsListTest, AnEmptyFieldOrANoFilesNothing) {
  // Every attempt stops short of a yes: an empty field, a field emptied by cleaning, or N or Enter
  // at the question. RunList's q must then reach the menu, so giving up has to lead back there.
  const std::vector<std::vector<std::string>> attempts = {
      {"a", "\r"},
      {"a", Typed("555"), "\r"},
      {"a", Typed("555"), Typed("soft"), "\r"},
      {"a", Typed("555"), Typed("|U"), Typed("info")},  // nothing left once cleaned
      {"a", Typed("555"), Typed("soft"), Typed("info"), "n"},
      {"a", Typed("555"), Typed("soft"), Typed("info"), "\r"},
  };
  for (const auto& keys : attempts) RunList(keys);
  EXPECT_FALSE(FileExists(t.dir.path() + "/text/bbslist.txt"));
}

TEST(BbsListFileTest, BoardsAddedAtOnceByManyNodesAreAllKeptWhole) {
  TestNode t;
  std::vector<std::thread> nodes;
  for (int n = 0; n < 4; ++n)
    nodes.emplace_back([&t, n] {
      for (int i = 0; i < 25; ++i) {
        const std::string id = std::to_string(n) + "-" + std::to_string(i);
        AppendBbsEntry(t.node, {"555-" + id, "Soft", "Board " + id});
      }
    });
  for (auto& node : nodes) node.join();
  LineReader reader(t.dir.path() + "/text/bbslist.txt");
  int count = 0;
  while (auto entry = NextBbsEntry(reader)) {
    // substr(4) cuts off "555-", so board "555-2-7" must carry "Board 2-7". Lines mixed from two
    // threads' records would not match.
    EXPECT_EQ(entry->information, "Board " + entry->number.substr(4));
    ++count;
  }
  // 4 threads of 25 boards each.
  EXPECT_EQ(count, 100);
}

}  // namespace
}  // namespace tolvan::test

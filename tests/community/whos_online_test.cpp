/*
 * Checks the list of busy nodes byte for byte, in its wide layout and in the one for 40 columns.
 * Each test writes node status files into a fresh directory, runs WhosOnline and compares
 * everything sent with rows built by the helpers here, so a stray row, a wrong order or a column
 * off by one fails.
 */
#include "community/whos_online.h"

#include <gtest/gtest.h>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

// The text must not be longer than the width: the subtraction is unsigned and would wrap round to
// a huge count.
std::string Padded(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// A row is 31 + 30 + 9 + 1 = 71 characters, the same as the frame lines: 30 + 29 + 8 dashes and
// four corners or joints.
std::string Entry(const std::string& n, const std::string& name, const std::string& city,
                  const std::string& speed) {
  return Padded("\xb3 [" + n + "] " + name, 31) + Padded("\xb3 " + city, 30) +
         Padded("\xb3 " + speed, 9) + "\xb3\r\n";
}

const std::string kTop = "\xda" + std::string(30, '\xc4') + "\xc2" + std::string(29, '\xc4') +
                         "\xc2" + std::string(8, '\xc4') + "\xbf\r\n";
const std::string kBottom = "\xc0" + std::string(30, '\xc4') + "\xc1" + std::string(29, '\xc4') +
                            "\xc1" + std::string(8, '\xc4') + "\xd9\r\n";

// Every node with a status file is listed in number order, whatever nodes between are idle;
// files that name no node are passed over.
TEST(WhosOnlineTest, ListsEveryNodeWithAStatusFileInNumberOrder) {
  struct Case {
    const char* name;
    std::vector<int> busy;
    std::string rows;
  };
  // The nodes past nine are written as 12, 2, 100 and expected as 2, 12, 100, which neither the
  // order of writing nor a sort by text would give.
  const Case cases[] = {
      {"nodes 1 and 2",
       {1, 2},
       Entry("1", "Ann Caller", "Oslo, NO", "2400") + Entry("2", "Node Two", "City 2", "9600")},
      {"gap after 1", {1, 3}, Entry("1", "Ann Caller", "Oslo, NO", "2400") + Entry("3", "X", "Y", "300")},
      {"node 1 idle", {2}, Entry("2", "Node Two", "City 2", "9600")},
      {"past nine", {12, 2, 100},
       Entry("2", "Node Two", "City 2", "9600") + Entry("12", "X", "Y", "300") +
           Entry("100", "X", "Y", "300")},
      {"nobody", {}, ""},
  };
  for (const Case& c : cases) {
    TestNode t;
    // Decoys: a number with a leading zero and a name without a number. Either one would add a
    // row.
    t.dir.Write("node02.dat", "Not A Node\r\n300\r\nZ\r\nCOM2\r\n");
    t.dir.Write("nodes.dat", "Not A Node\r\n300\r\nZ\r\nCOM2\r\n");
    for (int n : c.busy) {
      // A status file holds name, speed, city and port in that order, while Entry takes the city
      // before the speed; the port is not shown.
      if (n == 1)
        t.dir.Write("node1.dat", "Ann Caller\r\n2400\r\nOslo, NO\r\nCOM1\r\n");
      else
        t.dir.Write(
            "node" + std::to_string(n) + ".dat",
            n == 2 ? "Node Two\r\n9600\r\nCity 2\r\nCOM2\r\n" : "X\r\n300\r\nY\r\nCOM3\r\n");
    }
    WhosOnline(t.node);
    std::string heading =
        "         [Users Online]                 [City, State]          [Baud]\r\n";
    EXPECT_EQ(t.Sent(), "\f" + heading + kTop + c.rows + kBottom) << c.name;
  }
}

// A 40-column caller gets each node on two rows that end before the screen's last column,
// with nothing cut: the longest name, speed and city still fit.
TEST(WhosOnlineTest, FitsAFortyColumnScreen) {
  TestNode t;
  t.node.user.screenSize = "40";
  const std::string name(19, 'N'), city(31, 'C');
  t.dir.Write("node1.dat", "Ann Caller\r\n2400\r\nOslo, NO\r\nCOM1\r\n");
  t.dir.Write("node12.dat", name + "\r\n115200\r\n" + city + "\r\nCOM2\r\n");
  WhosOnline(t.node);
  const std::string sent = t.Sent();
  const std::string rule(36, '\xc4');
  // Rows are 29 + 8 + 1 = 38 characters, as is the frame with 36 dashes and two corners. The city
  // row is the tight one: 6 characters of border and indent plus 31 of city fill its 37 exactly.
  const std::string rows[] = {
      "\f [Users Online]             [Baud]",
      "\xda" + rule + "\xbf",
      Padded("\xb3 [1] Ann Caller", 29) + Padded("2400", 8) + "\xb3",
      Padded("\xb3     Oslo, NO", 37) + "\xb3",
      Padded("\xb3 [12] " + name, 29) + Padded("115200", 8) + "\xb3",
      Padded("\xb3     " + city, 37) + "\xb3",
      "\xc0" + rule + "\xd9",
  };
  std::string expected;
  for (const std::string& row : rows) expected += row + "\r\n";
  EXPECT_EQ(sent, expected);
}

}  // namespace
}  // namespace tolvan::test

/*
 * Checks the file catalogue from two sides. WriteCatalogue runs on a board directory and the
 * resulting arealist.txt is read back, while CatalogueLines gets settings, areas and file lists
 * built in the test and touches no files. Warnings reach the tests through Collect, which adds
 * them to a vector shared by the whole file, so a test that inspects it has to clear it first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "arealist/catalogue.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace arealist {
namespace {

using tolvan::test::TempDir;

std::vector<std::string> Warnings;
void Collect(const std::string& m) {
  Warnings.push_back(m);
}

std::string Rule(int n) {
  return std::string(n, '=');
}

TEST(Arealist, TheDemoBoardUpToItsLevel) {
  TempDir dir;
  std::filesystem::copy(TOLVAN_SOURCE_DIR "/board", dir.path(),
                        std::filesystem::copy_options::recursive);
  int dots = 0;
  Warnings.clear();
  // The result is the number of files listed, the same figure as in the total line.
  EXPECT_EQ(WriteCatalogue(dir.path(), Collect, [&] { ++dots; }), 2);
  EXPECT_EQ(dots, 4);  // three areas and the end of areas.dat
  EXPECT_TRUE(Warnings.empty());
  EXPECT_EQ(dir.Read("arealist.txt"),
            tolvan::CrLfLines({
                "-=> Tolvan Demo BBS   All Files Catalogue <=-",
                "",
                Rule(79),
                "General Files",
                Rule(79),
                "README.TXT     867          Read Me First: What This Board Is And How To Use It",
                "",
                Rule(79),
                "Archives",
                Rule(79),
                "TOLVAN.ZIP     587          Tolvan Starter Kit: Welcome Text And Door Notes",
                "",
                Rule(75),
                "Total Files =  2 ",
                Rule(75),
            }));
}

TEST(Arealist, ColumnsLevelsAndTotal) {
  // The level is 50, so areas of level 50 and 0 are listed and the one of level 51 is left out
  // with its file, which the total of 2 shows.
  Settings settings{"Head", "Two", 50};
  std::vector<Area> areas{{"Open", "a", 50}, {"Closed", "b", 51}, {"Also |1Open", "c", 0}};
  // One list per area, matched by position. The last area has no files and still gets its heading.
  std::vector<std::vector<File>> lists{
      {{"TWELVECHARS1", " 1000000", "short"}, {"A", " 5", std::string(50, 'x') + "|1|2|3yyyyyy"}},
      {{"SECRET.TXT", " 1", "not counted"}},
      {}};
  std::vector<std::string> lines = CatalogueLines(settings, areas, lists);
  std::vector<std::string> expected{
      "-=> Head   Two <=-", "", Rule(79), "Open", Rule(79), "TWELVECHARS1   1000000      short",
      // Cut at 55 characters, colour codes kept and counted.
      "A              5            " + std::string(50, 'x') + "|1|2|", "", Rule(79), "Also |1Open",
      Rule(79), "", Rule(75), "Total Files =  2 ", Rule(75)};
  EXPECT_EQ(lines, expected);
  // Without areas the heading and a total of 0 remain.
  EXPECT_EQ(CatalogueLines(settings, {}, {}),
            (std::vector<std::string>{"-=> Head   Two <=-", "", Rule(75), "Total Files =  0 ",
                                      Rule(75)}));
}

TEST(Arealist, MissingAndDamagedListsAreReportedAndTheRestIsListed) {
  TempDir dir;
  dir.Write("arealist.cnf", "H1\r\nH2\r\nnot a number\r\n");
  dir.Write("tolvan.cnf", "a\r\nb\r\nc\r\nhome\r\n");
  // Five lines per area. The first area's list is never written and the second one's is cut off
  // below, giving one warning each. The level in arealist.cnf that is no number adds none.
  dir.Write("areas.dat", "1\r\nGone\r\ngone\r\nx\r\n0\r\n2\r\nCut\r\ncut\r\nx\r\n0\r\n");
  // The first record is complete with seven lines. The second ends inside its description, so
  // reading stops after one record and that record is still listed.
  dir.Write("home/data/cut.dat",
            "ONE.TXT\r\nOne\r\n 1\r\nSysop\r\n01-01-2025\r\n12:00:00\r\n\xA7\r\nTWO.TXT\r\nTw");
  Warnings.clear();
  EXPECT_EQ(WriteCatalogue(dir.path(), Collect), 1);
  ASSERT_EQ(Warnings.size(), 2u);
  EXPECT_NE(Warnings[0].find("is missing"), std::string::npos);
  EXPECT_NE(Warnings[1].find("damaged after 1 records"), std::string::npos);
  EXPECT_NE(dir.Read("arealist.txt").find("ONE.TXT"), std::string::npos);

  // A missing configuration stops it before anything is written.
  TempDir empty;
  EXPECT_THROW(WriteCatalogue(empty.path(), Collect), std::runtime_error);
  EXPECT_FALSE(tolvan::FileExists(empty.path() + "/arealist.txt"));
}

}  // namespace
}  // namespace arealist

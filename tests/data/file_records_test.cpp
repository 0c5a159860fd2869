/*
 * Checks the text formats of file lists and area tables: parsing, appending and searching. A file
 * record is six lines and a mark line of \xA7, and the parser stops at the first record that
 * breaks this, with damaged set. The append tests write through AppendFileRecord and read back
 * through ParseFileList, so a list that was cut, given odd fields or written by two processes must
 * parse without damage afterwards.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/file_areas.h"
#include "data/file_list.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

std::string Record(const std::string& name, const std::string& description = "Desc") {
  return RecordBytes(FileRecord{name, description, " 10", "Sysop", "01-15-2025", "12:00:00"});
}

std::vector<std::string> Names(const FileList& list) {
  std::vector<std::string> names;
  for (const FileRecord& r : list.records) names.push_back(r.fileName);
  return names;
}

TEST(FileListFormat, ReadsWholeRecordsAndStopsAtDamage) {
  const std::string two = Record("A.TXT") + "\r\n\r\n" + Record("B.TXT");
  // In the last case the seventh line is X where the mark belongs; reading ends there, although a
  // whole C.TXT record follows.
  struct Case {
    const char* what;
    std::string data;
    std::vector<std::string> names;
    bool damaged;
  } cases[] = {
      {"empty", "", {}, false},
      {"empty lines before a record", two, {"A.TXT", "B.TXT"}, false},
      {"lone LF line ends", "C\nd\n 1\nu\n01-01-2025\n00:00:00\n\xA7\n", {"C"}, false},
      {"cut inside a record", two + "C.TXT\r\nHalf", {"A.TXT", "B.TXT"}, true},
      {"a record without its mark",
       Record("A.TXT") + "B\r\n1\r\n2\r\n3\r\n4\r\n5\r\nX\r\n" + Record("C.TXT"),
       {"A.TXT"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileList list = ParseFileList(c.data);
    EXPECT_EQ(Names(list), c.names);
    EXPECT_EQ(list.damaged, c.damaged);
  }
  FileList cut = ParseFileList(Record("A.TXT") + "C.TXT\r\nHalf");
  // wholeBytes ends right behind A.TXT and leaves out the cut tail.
  EXPECT_EQ(cut.wholeBytes, Record("A.TXT").size());
}

TEST(FileListFormat, AreaTableSkipsEmptyLinesAndDropsACutRecord) {
  // An area takes five lines. The third has only two, so it is dropped and sets damaged; the space
  // before 99 does not hinder the number.
  AreaTable table = ParseAreaTable(
      "1\r\nOne\r\none\r\nfiles/one\r\n0\r\n\r\n2\r\nTwo\r\ntwo\r\n"
      "/srv/two\r\n 99\r\n3\r\nCut\r\n");
  ASSERT_EQ(table.areas.size(), 2u);
  EXPECT_TRUE(table.damaged);
  EXPECT_EQ(table.areas[1].number, 2);
  EXPECT_EQ(table.areas[1].directory, "/srv/two");
  EXPECT_EQ(table.areas[1].minLevel, 99);
}

TEST(FileListFormat, AppendsStayReadableAfterDamage) {
  TestNode t;
  // A last record that lacks only its line end is whole and stays; one cut in its fields is gone
  // once the new one is in.
  struct Case {
    const char* what;
    std::string before;
    std::vector<std::string> after;
  } cases[] = {
      {"missing file", "", {"NEW.TXT"}},
      {"clean list", Record("A.TXT"), {"A.TXT", "NEW.TXT"}},
      {"last line without its end",
       Record("A.TXT").substr(0, Record("A.TXT").size() - 2),
       {"A.TXT", "NEW.TXT"}},
      {"cut record at the end", Record("A.TXT") + "B.TXT\r\nHal", {"A.TXT", "NEW.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = t.dir.path() + "/data/list.dat";
    // All rounds share one path, and an empty before means no file at all, so the append has to
    // create it.
    RemoveFile(path);
    if (!c.before.empty()) t.dir.Write("data/list.dat", c.before);
    AppendFileRecord(t.node, path, FileRecord{"NEW.TXT", "New", " 1", "Ann", "d", "t"});
    FileList list = ParseFileList(ReadFile(path));
    EXPECT_FALSE(list.damaged);
    EXPECT_EQ(Names(list), c.after);
  }
}

// A field is one line and never the record mark, whatever a caller typed or sent.
TEST(FileListFormat, FieldsHoldNeitherTheMarkNorLineEnds) {
  TestNode t;
  const std::string path = t.dir.path() + "/data/list.dat";
  AppendFileRecord(t.node, path, FileRecord{"A.TXT", "\xA7", " 1", "Ann", "d", "t"});
  AppendFileRecord(t.node, path,
                   FileRecord{"B\r\n\xA7\r\nX", "two\r\nlines", " 2", "Bob\n\xA7", "d", "t"});
  const std::string data = ReadFile(path);
  FileList list = ParseFileList(data);
  EXPECT_FALSE(list.damaged);
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(list.records[0].description, "\xF8");
  // Each CR and LF becomes one space and the mark becomes \xF8, so the seven characters stay
  // seven.
  EXPECT_EQ(list.records[1].fileName, "B  \xF8  X");
  EXPECT_EQ(list.records[1].description, "two  lines");
  EXPECT_EQ(list.records[1].uploader, "Bob \xF8");
  // The area's count is the number of mark lines.
  size_t marks = 0;
  for (size_t at = 0; (at = data.find("\r\n\xA7\r\n", at)) != std::string::npos; ++at) ++marks;
  EXPECT_EQ(marks, 2u);
}

TEST(FileListFormat, TwoProcessesAppendingLoseNoRecord) {
  TestNode t;
  const std::string path = t.dir.path() + "/data/shared.dat";
  constexpr int kEach = 150;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    if (children[c] == 0) {
      for (int i = 0; i < kEach; ++i)
        AppendFileRecord(t.node, path,
                         FileRecord{"F" + std::to_string(c) + "-" + std::to_string(i), "d", " 1",
                                    "u", "d", "t"});
      // The child must not return into gtest, which would run the remaining tests a second time.
      _exit(0);
    }
  }
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
  FileList list = ParseFileList(ReadFile(path));
  EXPECT_FALSE(list.damaged);
  // 2 * 150 = 300 records; a lost append lowers the count, and two mixed together show as damage.
  EXPECT_EQ(list.records.size(), 2u * kEach);
}

TEST(FileListFormat, KeywordSearchIgnoresCaseInNamesAndDescriptions) {
  std::string data = Record("GAME.ZIP", "A Space Game") + Record("TOOLS.ARJ", "Disk Tools") +
                     Record("SPACE.TXT", "Notes");
  std::vector<std::string> found;
  SearchFileList(data, "sPaCe", [&](const FileRecord& r) { found.push_back(r.fileName); });
  // GAME.ZIP matches by its description and SPACE.TXT by its name, and hits come in file order.
  EXPECT_EQ(found, (std::vector<std::string>{"GAME.ZIP", "SPACE.TXT"}));
}

}  // namespace
}  // namespace tolvan::test

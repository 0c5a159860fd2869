/*
 * Compares the drop files a door reads with fixed expected lines, first as values in memory and
 * then as files on disk. Caller gives one set of values and NewerCaller adds to it; File and Newer
 * pick one file's lines out of what DropFileContents and NewerDropFileContents return. Two tests
 * check whole layouts, and two tables change a few values per case and compare single lines by
 * position, so a change of layout usually touches both. The last test goes through WriteDropFiles
 * and RemoveDropFiles on a TestNode and looks at names, modes and contents in the node's folder.
 */
#include "doors/drop_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

using Lines = std::vector<std::string>;

// The three speeds differ on purpose: 9600 in comPort, 2400 for the call, 19200 in lockedPort. A
// layout that takes its speed from the wrong field then shows a wrong number.
DropFileValues Caller() {
  DropFileValues v;
  v.bbsName = "Tolvan Demo BBS";
  v.sysopName = "Kari Nordmann";
  v.comPort = "COM1:9600";
  v.portLocked = "No";
  v.lockedPort = "COM1:19200";
  v.connectSpeed = "2400";
  v.ansi = true;
  v.minutesLeft = 45;
  v.userName = "Jane Doe";
  v.cityState = "Bergen, Norway";
  v.securityLevel = "50";
  v.userNumber = "7";
  v.phone = "[555]123/4567";
  v.downloadBytes = 123456;
  v.logonPassword = "SECRET7";
  v.timeFirst = "10:11:12";
  v.timeSecond = "10:11:13";
  return v;
}

// An unknown name adds a failure and gives no lines, so callers must check the size before they
// index the result.
Lines File(const DropFileValues& v, const std::string& name) {
  for (const DropFile& f : DropFileContents(v))
    if (f.name == name) return f.lines;
  ADD_FAILURE() << "no " << name;
  return {};
}

TEST(DropFiles, EveryLineOfTheFourLayouts) {
  const DropFileValues v = Caller();
  std::vector<std::string> order;
  for (const DropFile& f : DropFileContents(v)) order.push_back(f.name);
  EXPECT_EQ(order, (Lines{"DORINFO1.DEF", "userinfo.txt", "door.sys", "CALLINFO.BBS"}));
  // The sysop's name is split at its first blank over two lines, the port loses the colon and
  // speed, and the minutes keep a blank on each side.
  EXPECT_EQ(File(v, "DORINFO1.DEF"),
            (Lines{"Tolvan Demo BBS", "Kari", "Nordmann", "COM1", "2400 BAUD,N,8,1,ds,cs3000", "3",
                   "Jane", "Doe", "Bergen, Norway", "1", "50", " 45 "}));
  // The fourth line is the time left in seconds: 45 minutes * 60 = 2700.
  EXPECT_EQ(File(v, "userinfo.txt"), (Lines{"Jane Doe", "2400", "8", " 2700 ", "1"}));
  EXPECT_EQ(File(v, "door.sys"), (Lines{"Jane Doe", "1", "2400", " 45 ", "", "A"}));
  // EdgeCases refers to these lines by position: 28 is REMOTE, 29 the port and 31 the speed. A
  // line put in or taken out here moves those numbers too.
  EXPECT_EQ(File(v, "CALLINFO.BBS"), (Lines{"Jane Doe",
                                            "0",
                                            "Bergen, Norway",
                                            "50",
                                            " 45 ",
                                            "COLOR",
                                            "SECRET7",
                                            "7",
                                            "1",
                                            "10:11:12",
                                            "10:11:13",
                                            "A",
                                            " 0 ",
                                            "100",
                                            " 123456 ",
                                            "100",
                                            "[555]123/4567",
                                            "NOVICE",
                                            "ALL",
                                            "01/01/90",
                                            "01/01/90",
                                            "1",
                                            "23",
                                            "0",
                                            " 0 ",
                                            " 0 ",
                                            "8",
                                            "REMOTE",
                                            "COM1",
                                            "01/01/90",
                                            "2400"}));
}

// The cases that change single lines: each names the file, the line (from 1) and its text.
TEST(DropFiles, EdgeCases) {
  struct Expect {
    const char* file;
    size_t line;
    const char* text;
  };
  struct Case {
    const char* what;
    // A plain function pointer is enough because none of these lambdas captures anything.
    void (*change)(DropFileValues&);
    std::vector<Expect> expect;
  } cases[] = {
      {"local mode",
       [](DropFileValues& v) { v.localMode = true; },
       {{"DORINFO1.DEF", 4, "COM0"},
        {"userinfo.txt", 5, "LOCAL"},
        {"door.sys", 2, "0"},
        {"CALLINFO.BBS", 28, "LOCAL"}}},
      {"one-word caller",
       [](DropFileValues& v) { v.userName = "Zorro"; },
       {{"DORINFO1.DEF", 7, "Zorro"}, {"DORINFO1.DEF", 8, ""}, {"door.sys", 1, "Zorro"}}},
      {"sysop name with two blanks",
       [](DropFileValues& v) { v.sysopName = "Jon Erik Hansen"; },
       {{"DORINFO1.DEF", 2, "Jon"}, {"DORINFO1.DEF", 3, "Erik Hansen"}}},
      {"port Com2",
       [](DropFileValues& v) { v.comPort = "Com2:2400"; },
       {{"DORINFO1.DEF", 4, "COM2"},
        {"userinfo.txt", 5, "2"},
        {"door.sys", 2, "2"},
        {"CALLINFO.BBS", 29, "COM2"}}},
      {"port past nine",
       [](DropFileValues& v) { v.comPort = "COM12:9600"; },
       {{"DORINFO1.DEF", 4, "COM12"},
        {"userinfo.txt", 5, "12"},
        {"door.sys", 2, "12"},
        {"CALLINFO.BBS", 29, "COM12"}}},
      {"locked port: the speed after the colon",
       [](DropFileValues& v) { v.portLocked = "Yes"; },
       {{"DORINFO1.DEF", 5, "19200 BAUD,N,8,1,ds,cs3000"},
        {"userinfo.txt", 2, "19200"},
        {"door.sys", 3, "19200"},
        {"CALLINFO.BBS", 31, "19200"}}},
      {"no ANSI", [](DropFileValues& v) { v.ansi = false; }, {{"DORINFO1.DEF", 10, "0"}}},
      {"no time left",
       [](DropFileValues& v) { v.minutesLeft = 0; },
       {{"DORINFO1.DEF", 12, " 0 "}, {"userinfo.txt", 4, " 0 "}, {"door.sys", 4, " 0 "}}},
  };
  for (const Case& c : cases) {
    // Each case starts from a new copy, so one case's change can't leak into the next.
    DropFileValues v = Caller();
    c.change(v);
    for (const Expect& e : c.expect) {
      Lines lines = File(v, e.file);
      // Stops the test before the index below can run past the end, also when File found no such
      // name and returned nothing.
      ASSERT_GE(lines.size(), e.line) << c.what;
      EXPECT_EQ(lines[e.line - 1], e.text) << c.what << ": " << e.file << " line " << e.line;
    }
    EXPECT_EQ(File(v, "DORINFO1.DEF").size(), 12u) << c.what;
    EXPECT_EQ(File(v, "userinfo.txt").size(), 5u) << c.what;
    EXPECT_EQ(File(v, "door.sys").size(), 6u) << c.what;
    EXPECT_EQ(File(v, "CALLINFO.BBS").size(), 31u) << c.what;
  }
}

// Names here can carry a folder. That keeps the 52-line door/DOOR.SYS apart from the six-line
// door.sys of the older set.
Lines Newer(const DropFileValues& v, const std::string& name) {
  for (const DropFile& f : NewerDropFileContents(v))
    if (f.name == name) return f.lines;
  ADD_FAILURE() << "no " << name;
  return {};
}

DropFileValues NewerCaller() {
  DropFileValues v = Caller();
  v.nodeNumber = "3";
  v.versionText = "1.3 Alpha";
  v.realName = "Jane Q. Doe";
  v.birthDate = "04-01-1990";
  // Dates go in with dashes and a four-digit year; the layout gives this one as 12/24/26.
  v.lastCallDate = "12-24-2026";
  v.eventTime = "04:00";
  v.callTime = "10:11";
  v.uploadFiles = 2;
  v.downloadFiles = 5;
  v.uploadBytes = 4096;
  return v;
}

TEST(DropFiles, EveryLineOfDoor32Sys) {
  // The minutes stand here as a plain 45, without the blanks of the older files, and the program's
  // name is put in front of versionText.
  EXPECT_EQ(Newer(NewerCaller(), "DOOR32.SYS"),
            (Lines{"2", "0", "2400", "Tolvan 1.3 Alpha", "7", "Jane Q. Doe", "Jane Doe", "50", "45",
                   "1", "3"}));
}

TEST(DropFiles, TheNewerLayoutsLocalLongNamesAndSpeeds) {
  struct Expect {
    const char* file;
    size_t line;
    // A std::string rather than the const char* of EdgeCases, since some expected lines are
    // longName itself.
    std::string text;
  };
  struct Case {
    const char* what;
    // std::function is needed because one case captures longName, which a function pointer can't
    // hold.
    std::function<void(DropFileValues&)> change;
    std::vector<Expect> expect;
  };
  // 49 characters, expected whole in both files. It is declared before the table because a lambda
  // there refers to it.
  const std::string longName = "Maximiliana Bartholomea Von Der Linden-Ostergaard";
  const std::vector<Case> cases = {
      {"remote",
       [](DropFileValues&) {},
       {{"door/DOOR.SYS", 1, "COM1:"},
        {"door/DOOR.SYS", 2, "2400"},
        {"door/DOOR.SYS", 4, "3"},
        {"door/DOOR.SYS", 5, "2400"},
        {"door/DOOR.SYS", 10, "Jane Doe"},
        {"door/DOOR.SYS", 14, ""},
        {"door/DOOR.SYS", 17, "12/24/26"},
        {"door/DOOR.SYS", 18, "2700"},
        {"door/DOOR.SYS", 19, "45"},
        {"door/DOOR.SYS", 20, "GR"},
        {"door/DOOR.SYS", 26, "7"},
        {"door/DOOR.SYS", 32, "04/01/90"},
        {"door/DOOR.SYS", 35, "Kari Nordmann"},
        {"door/DOOR.SYS", 37, "04:00"},
        {"door/DOOR.SYS", 48, "4"},
        {"door/DOOR.SYS", 49, "121"}}},
      {"local mode",
       [](DropFileValues& v) {
         v.localMode = true;
         v.ansi = false;
       },
       {{"DOOR32.SYS", 1, "0"},
        {"DOOR32.SYS", 2, "0"},
        {"DOOR32.SYS", 10, "0"},
        {"door/DOOR.SYS", 1, "COM0:"},
        {"door/DOOR.SYS", 20, "NG"}}},
      {"a long name, no real name",
       [&](DropFileValues& v) {
         v.userName = longName;
         v.realName = "";
       },
       {{"DOOR32.SYS", 6, longName},
        {"DOOR32.SYS", 7, longName},
        {"door/DOOR.SYS", 10, longName},
        {"door/DOOR.SYS", 36, longName}}},
      {"locked port",
       [](DropFileValues& v) {
         v.portLocked = "Yes";
         v.lockedPort = "COM2:38400";
         v.connectSpeed = "9600";
       },
       {{"DOOR32.SYS", 3, "38400"},
        {"door/DOOR.SYS", 1, "COM1:"},
        {"door/DOOR.SYS", 2, "9600"},
        {"door/DOOR.SYS", 5, "38400"}}},
      {"a DOS door on COM1 whatever the port",
       [](DropFileValues& v) {
         v.comPort = "COM2";
         // With this set the port is COM1: although comPort says COM2, and DOOR32.SYS begins with
         // 1 and 1 where a remote call otherwise gives 2 and 0.
         v.dosLine = true;
       },
       {{"DOOR32.SYS", 1, "1"}, {"DOOR32.SYS", 2, "1"}, {"door/DOOR.SYS", 1, "COM1:"}}},
  };
  for (const Case& c : cases) {
    DropFileValues v = NewerCaller();
    c.change(v);
    for (const Expect& e : c.expect) {
      Lines lines = Newer(v, e.file);
      ASSERT_GE(lines.size(), e.line) << c.what;
      EXPECT_EQ(lines[e.line - 1], e.text) << c.what << ": " << e.file << " line " << e.line;
    }
    EXPECT_EQ(Newer(v, "DOOR32.SYS").size(), 11u) << c.what;
    EXPECT_EQ(Newer(v, "door/DOOR.SYS").size(), 52u) << c.what;
  }
}

// Gives the permission bits alone. A missing file gives 0, which fails a comparison with 0600
// without a check of its own.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

TEST(DropFiles, WrittenForTheBoardAloneAndLeaveNoTraceOnScreen) {
  TestNode t;
  t.node.call.online = true;
  t.node.call.ansi = true;
  t.node.call.connectSpeed = "9600";
  t.node.call.minutesLeft = 45;
  t.node.call.logonPassword = "SECRET7";
  t.node.user.userName = "Jane Doe";
  t.node.config.comPort = "COM1:9600";
  t.node.config.portLocked = "No";
  // An older copy readable by everyone, named in another case, is replaced in place.
  const std::string folder = t.dir.path() + "/node1";
  t.dir.Write("node1/DOOR.SYS", "old\r\n");
  // The wider mode must be gone after the write, so setting the mode only when a file is created
  // would not be enough.
  chmod((folder + "/DOOR.SYS").c_str(), 0644);
  // Another node's files are not this node's business.
  t.dir.Write("node2/door.sys", "Someone Else\r\n");
  WriteDropFiles(t.node);
  // The older copy above already brought the folder into being, so its mode has to be tightened as
  // well.
  EXPECT_EQ(ModeOf(folder), 0700u);
  for (const char* name : {"DORINFO1.DEF", "userinfo.txt", "DOOR.SYS", "CALLINFO.BBS",
                           "DOOR32.SYS", "door/DOOR.SYS"})
    EXPECT_EQ(ModeOf(folder + "/" + name), 0600u) << name;
  // Five, since door/DOOR.SYS lies one folder down. A sixth would mean that door.sys was written
  // beside the older DOOR.SYS.
  EXPECT_EQ(ListFiles(folder).size(), 5u);
  EXPECT_EQ(t.dir.Read("node1/DOOR.SYS"), "Jane Doe\r\n1\r\n9600\r\n 45 \r\n\r\nA\r\n");
  EXPECT_EQ(t.dir.Read("node1/userinfo.txt"), "Jane Doe\r\n9600\r\n8\r\n 2700 \r\n1\r\n");
  const std::string full = t.dir.Read("node1/door/DOOR.SYS");
  // As many line ends as lines, so the last line is ended too.
  EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 52);
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("Writing [WildCat!]"), std::string::npos);
  // The caller was sent the progress text, but the row must be blank again with the cursor back in
  // column 1.
  EXPECT_EQ(t.console.screen.RowText(t.console.screen.Row()), "");
  EXPECT_EQ(t.console.screen.Column(), 1);
  RemoveDropFiles(t.node);
  // Removal has to find the file under its older spelling and the one in the door folder, and
  // leave node2 alone.
  EXPECT_TRUE(ListFiles(folder).empty());
  EXPECT_TRUE(ListFiles(folder + "/door").empty());
  EXPECT_EQ(t.dir.Read("node2/door.sys"), "Someone Else\r\n");
}

}  // namespace
}  // namespace tolvan::test

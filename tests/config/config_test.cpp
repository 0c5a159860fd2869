/*
 * Checks what a node reads before it takes a call: its configuration file, special texts, command
 * line and system.cnf, and the state StartNode leaves behind. The configuration and the special
 * texts go by line position and stop the node when they are short, while system.cnf goes by key
 * and falls back to defaults. Most tests write small files into a temporary directory, load them
 * and compare the fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "config/config.h"
#include "config/settings.h"
#include "harness/test_node.h"
#include "node/command_line.h"
#include "node/start_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

std::string ConfigText(const std::string& comPort, const std::string& line9 = "No",
                       const std::string& line12 = "Yes", const std::string& line17 = " 60 ") {
  std::vector<std::string> lines = {comPort, "COM1:19200", "ATZ", ".", "SYSPW", "Re:", "DOSPW",
                                    "", line9, "No", "No", line12, "No", "No", "No", "No",
                                    line17, "04:00"};
  return CrLfLines(lines);
}

// Each text carries its own number, so a text read from the wrong line shows up.
std::string SpecialTextFile(int lines) {
  std::vector<std::string> texts;
  for (int i = 1; i <= lines; ++i) texts.push_back("|5text " + std::to_string(i));
  return CrLfLines(texts);
}

TEST(LoadConfiguration, ReadsTheNodesOwnFileLineByLine) {
  TempDir dir;
  // The two files differ in port, so the port read back tells which file was used: node 1 has
  // tolvan.cnf, node 3 has node3.cnf.
  dir.Write("tolvan.cnf", ConfigText("COM1:2400"));
  dir.Write("node3.cnf", ConfigText("COM3:9600", "yes", "yes", "60.6  "));
  // The 18 texts are all that is needed; a further line does no harm.
  dir.Write("special.txt", SpecialTextFile(18) + "ignored line\r\n");
  Config config;
  SpecialText special;
  ReadConfiguration(dir.path(), "3", config, special);
  EXPECT_EQ(config.comPort, "COM3:9600");
  EXPECT_EQ(config.PortName(), "COM3");
  EXPECT_EQ(config.lockedPort, "COM1:19200");
  EXPECT_EQ(config.password1200, "");
  EXPECT_FALSE(IsOn(config.matrixLogon));  // "yes" is not "Yes"
  EXPECT_EQ(config.checkFreeSpace, "yes");   // anything but "No" keeps the check on
  // Minutes are rounded to the nearest whole number and trailing blanks are ignored: "60.6  "
  // gives 61.
  EXPECT_EQ(config.dailyMinutes, 61);
  EXPECT_EQ(config.eventTime, "04:00");
  EXPECT_EQ(special.Text(18), "|5text 18");

  // The same objects are filled again, so values left from node 3 must be overwritten.
  ReadConfiguration(dir.path(), "1", config, special);
  EXPECT_EQ(config.comPort, "COM1:2400");
  EXPECT_EQ(config.dailyMinutes, 60);  // " 60 ": leading and trailing blanks
}

TEST(LoadConfiguration, MissingOrShortFilesStopTheNode) {
  struct Case {
    const char* name;
    std::string cnf;
    std::string special;
  } cases[] = {
      {"no node3.cnf", "", SpecialTextFile(18)},
      {"17 special texts", ConfigText("COM3:2400"), SpecialTextFile(17)},
      {"no special.txt", ConfigText("COM3:2400"), ""},
      {"17 configuration lines",
       CrLfLines({"COM3:2400", "", "", ".", "", "", "", "", "", "", "", "", "", "", "", "", "60"}),
       SpecialTextFile(18)},
  };
  // An empty string in a case means that the file is not written at all. The last case has 17
  // lines because the event time is left off.
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("tolvan.cnf", ConfigText("COM1:2400"));  // node 3 never falls back to it
    if (!c.cnf.empty()) dir.Write("node3.cnf", c.cnf);
    if (!c.special.empty()) dir.Write("special.txt", c.special);
    TestNode t;
    t.node.workDir = dir.path();
    t.node.commandLine.nodeId = "3";
    try {
      LoadConfiguration(t.node);
      // Reached when the load returns normally, which is a failure here: each case must end in
      // QuitProgram.
      ADD_FAILURE() << c.name;
    } catch (const QuitProgram& quit) {
      EXPECT_NE(quit.status, 0) << c.name;
      // The text is the same in all the cases, also when special.txt is the file that is short or
      // absent.
      EXPECT_NE(t.Local().find("Error, File 'TOLVAN.CNF' Is Missing!"), std::string::npos)
          << c.name;
      EXPECT_EQ(t.node.screen().At(1, 1).fg, 12) << c.name;  // light red
      // The error is for the local screen; nothing goes out on the line.
      EXPECT_TRUE(t.Sent().empty()) << c.name;
    }
  }
}

TEST(CommandLine, FormsOfTheNodesCommandLine) {
  // NODE, RING and /H are taken in either letter case, but Local must be spelt exactly so: "local"
  // is passed over without an error. A switch may also stick to the node word, as in NODE64/H.
  // Without a node word the node is 1.
  struct Case {
    std::vector<std::string> args;
    std::string node;
    int ring;
    bool noHangUp;
    std::string speed;
    bool local;
  } cases[] = {
      {{}, "1", 0, false, "", false},
      {{"node3"}, "3", 0, false, "", false},
      {{"NODE2", "RING1"}, "2", 1, false, "", false},
      {{"NODE2", "ring2"}, "2", 2, false, "", false},
      {{"NODE2", "/h"}, "2", 0, true, "", false},
      {{"2400"}, "1", 0, false, "2400", false},
      {{"300"}, "1", 0, false, "300", false},
      {{"Local"}, "1", 0, false, "", true},
      {{"local"}, "1", 0, false, "", false},
      {{"--headless", "NODE4"}, "4", 0, false, "", false},
      {{"NODE12"}, "12", 0, false, "", false},
      {{"node999", "RING1"}, "999", 1, false, "", false},
      {{"NODE64/H"}, "64", 0, true, "", false},
  };
  for (const Case& c : cases) {
    CommandLine cl = ParseCommandLine(c.args);
    // The text of the command line labels a failure, as the cases have no names.
    std::string what = cl.text;
    EXPECT_EQ(cl.nodeId, c.node) << what;
    EXPECT_EQ(cl.ringBackKind, c.ring) << what;
    EXPECT_EQ(cl.noHangUp, c.noHangUp) << what;
    EXPECT_EQ(cl.forcedSpeed, c.speed) << what;
    EXPECT_EQ(cl.local, c.local) << what;
    EXPECT_EQ(cl.error, "") << what;
  }
  EXPECT_TRUE(ParseCommandLine({"--headless"}).headless);
  // The directory of --new-board is its own, never a word of the system's command line.
  for (const auto& args : {std::vector<std::string>{"--new-board", "NODE2"},
                           std::vector<std::string>{"--new-board=NODE2"}}) {
    // The directory may follow as the next word or after an equals sign. NODE2 looks like a node
    // word on purpose: it must end up as the directory and leave the node at 1.
    CommandLine cl = ParseCommandLine(args);
    EXPECT_TRUE(cl.newBoard);
    EXPECT_EQ(cl.newBoardDir, "NODE2");
    EXPECT_EQ(cl.nodeId, "1");
  }
  EXPECT_TRUE(ParseCommandLine({"--new-board"}).newBoardDir.empty());
}

// A node number the program cannot run as is refused, never read as another node's.
TEST(CommandLine, RefusesNodeIdsItCannotUse) {
  // Refused are a missing number, a letter, zero, a leading zero and more than three digits. The
  // error quotes the word as typed.
  for (const char* word : {"NODE", "NODEX", "NODE0", "NODE01", "NODE1000", "NODE12345"}) {
    CommandLine cl = ParseCommandLine({word});
    EXPECT_NE(cl.error.find(std::string("\"") + word + "\" names no node"), std::string::npos)
        << cl.error;
  }
  EXPECT_NE(ParseCommandLine({"NODE1000"}).error.find("from 1 to 999"), std::string::npos);
}

TEST(Config, PortNameTakesEveryDigitAfterCom) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM1:2400", "COM1"}, {"com12:9600", "com12"}, {"COM999", "COM999"}, {"LPT1:9600", "LPT1"}};
  // The name keeps its letter case and ends before the colon; a port other than COM is cut there
  // too.
  for (const auto& [setting, name] : cases) EXPECT_EQ(PortNameOf(setting), name) << setting;
  TempDir dir;
  // COM12 begins with COM1, so a reader that took one digit would change the backend of COM1. Four
  // digits are too many: COM1000 gets no backend although the file sets one.
  dir.Write("system.cnf", "COM12 = telnet:127.0.0.1:4000\r\ncom999 = raw:127.0.0.1:4001\r\n"
                          "COM1000 = raw:127.0.0.1:4002\r\n");
  const SystemSettings s = LoadSystemSettings(dir.path());
  EXPECT_EQ(s.PortBackend("COM12"), "telnet:127.0.0.1:4000");
  EXPECT_EQ(s.PortBackend("COM1"), "telnet:127.0.0.1:2323");  // the default stays
  EXPECT_EQ(s.PortBackend("COM999"), "raw:127.0.0.1:4001");
  EXPECT_EQ(s.PortBackend("COM1000"), "");
}

TEST(StartNode, ResetsTheCallAndLeavesTheLogoOnRowsNineToFourteen) {
  TestNode t;
  t.console.headless = false;  // a console on a terminal, where the logo moves
  t.node.commandLine.nodeId = "2";
  // Leftovers of an earlier call, which StartNode has to clear.
  t.node.call.online = true;
  t.node.call.activity = "Main Menu";
  t.node.user.userName = "Old Caller";
  StartNode(t.node);
  EXPECT_FALSE(t.node.call.online);
  EXPECT_EQ(t.node.call.activity, "Startup");
  EXPECT_EQ(t.node.user.userName, "");
  EXPECT_EQ(t.node.log.Path(), t.dir.path() + "/node2.log");
  const ScreenModel& screen = t.console.screen;
  for (int row = 1; row <= 8; ++row)
    EXPECT_EQ(screen.RowText(row).find_first_not_of(' '), std::string::npos) << row;
  // Each logo row has its own number as its colour. The search gives a position from 0 and the
  // screen counts columns from 1, hence the + 1.
  for (int row = 9; row <= 14; ++row) {
    const std::string text = screen.RowText(row);
    const size_t first = text.find_first_of("\xDB\xDC\xDF");
    ASSERT_NE(first, std::string::npos) << row;
    EXPECT_EQ(screen.At(row, static_cast<int>(first) + 1).fg, row) << row;  // colours 9..14
  }
  // At least seven pauses of 70 ms and one of 400 ms, 890 ms together, as added up by the test
  // clock.
  EXPECT_GE(t.clock.pausedMs, 7 * 70 + 400);

  // Nobody watches a headless console: the logo is drawn without its pauses there.
  t.console.headless = true;
  // The clock keeps adding, so the pauses of the first start must be cleared before the second is
  // measured.
  t.clock.pausedMs = 0;
  StartNode(t.node);
  EXPECT_EQ(t.clock.pausedMs, 0);
  EXPECT_NE(t.console.screen.RowText(9).find_first_of("\xDB\xDC\xDF"), std::string::npos);
}

TEST(SystemSettings, KeysCommentsAndDefaults) {
  TempDir dir;
  dir.Write("system.cnf",
            "# a comment\r\n"
            "bbsName = The Test Board\r\n"
            "com2 = raw:127.0.0.1:4000\r\n"
            "timeScale = 0\r\n"
            "pollMs = abc\r\n"
            "inactivitySeconds = 7\r\n"
            "unknownKey = 1\r\n");
  // Keys match in any letter case, as com2 and COM2 show, and an unknown key is passed over. A
  // timeScale of 0 is a real value and is kept, unlike the text given for pollMs.
  SystemSettings s = LoadSystemSettings(dir.path());
  EXPECT_EQ(s.identity.bbsName, "The Test Board");
  EXPECT_EQ(s.PortBackend("COM2"), "raw:127.0.0.1:4000");
  EXPECT_EQ(s.PortBackend("com1"), "telnet:127.0.0.1:2323");  // the default stays
  EXPECT_EQ(s.timeScale, 0);
  EXPECT_EQ(s.pollMs, 100);  // a bad number keeps the default
  EXPECT_EQ(s.inactivitySeconds, 7);

  // With no system.cnf at all the defaults stand and loading does not fail.
  TempDir empty;
  EXPECT_EQ(LoadSystemSettings(empty.path()).inactivitySeconds, 300);
  EXPECT_EQ(LoadSystemSettings(empty.path()).qwkId, "TOLVAN");
}

TEST(SystemSettings, APacketNameIsOneToEightLettersAndDigits) {
  struct Case {
    const char* value;
    const char* kept;
  };
  // Lower case is raised to capitals. Nine characters, a path or a blank give the default name
  // instead of a shortened or repaired one.
  for (const Case& c : {Case{"myboard", "MYBOARD"}, Case{"B2", "B2"}, Case{"NINELONG9", "TOLVAN"},
                        Case{"../x", "TOLVAN"}, Case{"A B", "TOLVAN"}}) {
    TempDir dir;
    dir.Write("system.cnf", std::string("qwkId = ") + c.value + "\r\nqwkMaxMessages = 20\r\n");
    SystemSettings s = LoadSystemSettings(dir.path());
    EXPECT_EQ(s.qwkId, c.kept) << c.value;
    // The line after a refused name is still read.
    EXPECT_EQ(s.qwkMaxMessages, 20);
  }
}

// The hash slots default to the number of cores, also for 0 (the demo board's value).
TEST(SystemSettings, HashSlotsAndOutputGathering) {
  // The standard library may report 0 cores when it cannot tell, so at least one slot is expected.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::pair<std::string, int> slots[] = {{"", cores}, {"maxConcurrentHashes = 0\r\n", cores},
                                               {"maxConcurrentHashes = 3\r\n", 3}};
  for (const auto& [text, expected] : slots) {
    TempDir dir;
    dir.Write("system.cnf", text);
    EXPECT_EQ(LoadSystemSettings(dir.path()).maxConcurrentHashes, expected) << text;
  }
  TempDir dir;
  dir.Write("system.cnf", "outputGatherBytes = 0\r\noutputGatherMs = 20\r\n");
  const SystemSettings s = LoadSystemSettings(dir.path());
  // Here 0 is kept as given, whereas 0 hash slots stand for the number of cores.
  EXPECT_EQ(s.outputGatherBytes, 0);
  EXPECT_EQ(s.outputGatherMs, 20);
  // The temporary directory lives until the end of the whole statement, so its path holds while
  // the settings load.
  EXPECT_EQ(LoadSystemSettings(TempDir().path()).outputGatherBytes, 8192);
}

}  // namespace
}  // namespace tolvan::test

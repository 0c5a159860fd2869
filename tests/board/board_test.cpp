// The demo board as shipped: screens, configuration, data files and the programs in bin/.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/door_config.h"
#include "config/settings.h"
#include "harness/test_node.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

namespace fs = std::filesystem;

// The build defines TOLVAN_SOURCE_DIR. kBoard is built from kSource, so their order in the file
// matters. The tests read the board in the source tree and put their own files in a TempDir.
const std::string kSource = TOLVAN_SOURCE_DIR;
const std::string kBoard = kSource + "/board";

// Names without extension. A screen missing from this list is not checked for its three variants,
// so a new one has to be added here.
const std::vector<std::string> kScreens = {
    "WELCOME", "STOPHACK", "NEWYESNO", "NEWUSER",  "FEEDBACK", "LOGON",    "NEWS",
    "MAINMENU", "LOGOFF",  "SYSOPOUT", "TIMEDOUT", "KICKOFF",  "NOTIME",   "BULLMENU",
    "DOORMENU", "FILEMENU", "INFO",    "MATRIX",   "MSGMENU",  "SYSMENU"};

std::string Slurp(const std::string& path) {
  // A missing file and an empty one look the same here, so a test that needs the file has to check
  // for empty text.
  return TryReadFile(path).value_or("");
}

// Splits CR LF lines; false when a line feed comes without its carriage return or the last
// line is not ended.
bool CrLfLines(const std::string& data, std::vector<std::string>& lines) {
  lines.clear();
  size_t start = 0;
  while (start < data.size()) {
    size_t lf = data.find('\n', start);
    // The test for lf == start catches a bare line feed at the start of a line and keeps data[lf -
    // 1] from reaching before the text. "ab\r\n" has its line feed at 3 and gives "ab"; "\r\n"
    // gives an empty line; empty data gives no lines and counts as well formed.
    if (lf == std::string::npos || lf == start || data[lf - 1] != '\r') return false;
    lines.push_back(data.substr(start, lf - 1 - start));
    start = lf + 1;
  }
  return true;
}

std::vector<std::string> Lines(const std::string& relative) {
  std::vector<std::string> lines;
  std::string data = Slurp(kBoard + "/" + relative);
  // A malformed file fails the test but does not stop it: the lines before the bad one are still
  // returned. A missing file passes here with no lines, so the callers' own size checks have to
  // notice it.
  EXPECT_TRUE(CrLfLines(data, lines)) << relative << " is not made of CR LF lines";
  return lines;
}

// What a screen line shows: colour and cursor codes removed.
std::string Visible(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      // Skips to the letter that ends the sequence, and the loop's own ++i steps over that letter.
      // In "\x1b[1;31mHi" the index goes from 0 to 2, on to the 'm' at 6, and the output is "Hi".
      i += 2;
      while (i < line.size() && !std::isalpha(static_cast<unsigned char>(line[i]))) ++i;
    } else if (c == '\x01') {
      i += 2;  // Ctrl-A and a two-digit colour
    } else if (c == '\x02') {
      // With the loop's ++i this drops two bytes for a doubled Ctrl-B and five for a Ctrl-B with
      // its row and column. A form feed is dropped further down, as it takes no place on the line.
      i += (i + 1 < line.size() && line[i + 1] == '\x02') ? 1 : 4;  // erase line or row/column
    } else if (c != '\x0c') {
      out += c;
    }
  }
  return out;
}

// The limits are 23 rows and 79 visible columns, so widths are measured on the text that Visible
// leaves, not on the raw bytes.
TEST(DemoBoardScreens, EveryScreenHasThreeVariantsThatFitTheScreen) {
  for (const auto& name : kScreens) {
    for (const char* ext : {".ANS", ".TVX", ".ASC"}) {
      std::string file = "TEXT/" + name + ext;
      std::string data = Slurp(kBoard + "/" + file);
      ASSERT_FALSE(data.empty()) << file << " is missing or empty";
      std::vector<std::string> lines;
      // Stops the test here, since the row and width checks below mean nothing on lines that were
      // split wrongly.
      ASSERT_TRUE(CrLfLines(data, lines)) << file << " is not made of CR LF lines";
      // Row 24 belongs to the prompt the node puts under every screen.
      EXPECT_LE(lines.size(), 23u) << file;
      for (const auto& line : lines) {
        std::string shown = Visible(line);
        EXPECT_LE(shown.size(), 79u) << file << ": " << shown;
        // Written as i + 1 < size because size() - 1 would wrap round to a huge number on an empty
        // line. A '|' before one of the listed characters would be acted on as a code instead of
        // being shown.
        for (size_t i = 0; i + 1 < shown.size(); ++i)
          EXPECT_FALSE(shown[i] == '|' && std::string("1234567UPATDSBLupatdsbl").find(
                                              shown[i + 1]) != std::string::npos)
              << file << " holds an output code: " << shown;
      }
    }
  }
}

TEST(DemoBoardScreens, PlainTextVariantsAreSevenBitWithoutEscapes) {
  for (const auto& name : kScreens) {
    std::string data = Slurp(kBoard + "/TEXT/" + name + ".ASC");
    // The bytes are taken as unsigned char: where plain char is signed, a byte above 127 would be
    // negative and pass the test for less than 128.
    for (unsigned char c : data) {
      EXPECT_LT(c, 128) << name << ".ASC";
      EXPECT_TRUE(c >= 32 || c == '\r' || c == '\n' || c == '\x0c')
          << name << ".ASC holds control byte " << int(c);
    }
  }
}

// Each menu screen names every key its menu takes, with the word the menu echoes.
TEST(DemoBoardScreens, MenusListTheirKeysInTheEchoedWords) {
  // The entries are looked up as plain substrings, so their order and place on the screen are
  // free, but spacing and capitals must match. "[[]" and "[]]" stand for the keys '[' and ']'.
  // Entries such as "[1] " check just the key, because the words after it belong to the demo
  // content.
  const std::vector<std::pair<std::string, std::vector<std::string>>> menus = {
      {"MAINMENU",
       {"[?] Menu", "[C] Chat", "[G] GoodBye", "[M] Message", "[E] Email", "[Y] Your Stats",
        "[S] System Stats", "[D] Defaults", "[N] Note To SysOp", "[F] File Area", "[B] BBS List",
        "[A] Auto Message", "[U] User List", "[I] Information", "[O] Online Doors",
        "[P] Bulletin Area", "[L] List Callers", "[W] Who's Online", "[*] SysOp Menu"}},
      {"MSGMENU",
       {"[Q] Quit", "[C] Chat", "[R] Read", "[P] Post", "[N] NewScan Msgs", "[A] Area Change",
        "[G] GoodBye", "[E] EchoMail", "[F] File Area", "[?] Menu", "[[] Down Area",
        "[]] Up Area"}},
      {"FILEMENU",
       {"[Q] Quit", "[C] Chat", "[U] Upload", "[Y] Your Stats", "[L] List Files", "[D] Download",
        "[A] Area Change", "[G] GoodBye", "[N] NewScan Files", "[M] Message Area",
        "[V] View Archive", "[*] Add Files", "[?] Menu", "[[] Down Area", "[]] Up Area"}},
      {"SYSMENU",
       {"[D] Drop To DOS", "[Q] Quit", "[L] Log File", "[U] User Editor",
        "[P] Page SysOp (Special)", "[?] Menu"}},
      {"MATRIX",
       {"[1] System One", "[2] System Two", "[3] Page SysOp", "[4] Note To SysOp",
        "[5] LogOff Matrix", "[?] Matrix Menu"}},
      {"BULLMENU",
       {"[?] List Bulletins", "[A] Add Bulletin", "[D] Del Bulletin", "[Q] Quit", "[1] ",
        "[2] "}},
      {"DOORMENU", {"[1] ", "[Q] Quit", "[?] "}},
  };
  for (const auto& [screen, entries] : menus) {
    std::string text = Slurp(kBoard + "/TEXT/" + screen + ".ASC");
    for (const auto& entry : entries)
      EXPECT_NE(text.find(entry), std::string::npos) << screen << " lacks " << entry;
  }
}

// Every door of the demo board's doors.cnf is offered on its door menu screen.
TEST(DemoBoardScreens, TheDoorMenuOffersEveryDoorOfDoorsCnf) {
  const DoorConfig doors = ParseDoorConfig(Slurp(kBoard + "/doors.cnf"));
  EXPECT_EQ(doors.problems, "");
  // Without this an empty door list would pass, as the loop below would have nothing to look for.
  ASSERT_FALSE(doors.doors.empty());
  const std::string menu = Slurp(kBoard + "/TEXT/DOORMENU.ASC");
  for (const auto& [name, door] : doors.doors)
    EXPECT_NE(menu.find("[" + name + "] "), std::string::npos) << "DOORMENU lacks " << name;
}

// Runs the generator into a temporary folder and compares byte for byte with the files on the
// board. The script must therefore give the same output on every run; a time stamp taken from the
// clock would break this test.
TEST(DemoBoardData, SampleFilesMatchTheirSources) {
  if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  TempDir out;
  // The single quotes keep a path with blanks in it together as one shell argument.
  std::string cmd = "python3 '" + kSource + "/scripts/make-samples.py' --out '" + out.path() +
                    "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* file : {"/data/general.dat", "/data/archives.dat", "/data/sysop.dat",
                           "/files/archives/TOLVAN.ZIP"})
    EXPECT_EQ(Slurp(out.path() + file), Slurp(kBoard + file))
        << file << " is out of date: run scripts/make-samples.py";
}

TEST(DemoBoardConfig, EachNodeReadsItsOwnEighteenLines) {
  for (const std::string node : {"1", "2", "3"}) {
    // Node 1 reads tolvan.cnf, while nodes 2 and 3 read node2.cnf and node3.cnf.
    std::string file = node == "1" ? "tolvan.cnf" : "node" + node + ".cnf";
    EXPECT_EQ(Lines(file).size(), 18u) << file;
    Config config;
    SpecialText special;
    ASSERT_NO_THROW(ReadConfiguration(kBoard, node, config, special)) << file;
    // The port number follows the node number, so node 2 must have "COM2:9600". A file copied for
    // another node without changing this line fails here.
    EXPECT_EQ(config.comPort, "COM" + node + ":9600");
    EXPECT_EQ(config.homeDir, ".");
    EXPECT_EQ(config.dailyMinutes, 60);
    EXPECT_TRUE(config.password1200.empty()) << "1200-baud callers must get in";
    // Typed passwords are upper-cased before the comparison: small letters never match.
    for (const auto* password : {&config.systemPassword, &config.dosPassword}) {
      EXPECT_FALSE(password->empty()) << file;
      for (char c : *password) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << file;
    }
    // An assertion, because the next line reads the third character. CheckTimeLimit compares this
    // text with the first five characters of the clock's time, so an event time of another length
    // would not match.
    ASSERT_EQ(config.eventTime.size(), 5u);
    EXPECT_EQ(config.eventTime[2], ':');
  }
  EXPECT_EQ(Lines("special.txt").size(), 18u);
}

// The three COM names lead to the same telnet listener on the loopback address, so the demo board
// as shipped is reached from its own machine and not from the network.
TEST(DemoBoardConfig, AllNodesShareOneLoopbackTelnetPort) {
  SystemSettings settings = LoadSystemSettings(kBoard);
  for (const char* port : {"COM1", "COM2", "COM3"})
    EXPECT_EQ(settings.PortBackend(port), "telnet:127.0.0.1:2323") << port;
  // A factor of 1.0 is the neutral value; the demo board must not ship with a changed time scale.
  EXPECT_EQ(settings.timeScale, 1.0);
  EXPECT_FALSE(settings.identity.bbsName.empty());
  EXPECT_FALSE(settings.identity.sysopName.empty());
  // One line-end form throughout, like every other file of the board.
  EXPECT_GT(Lines("system.cnf").size(), 50u);
}

// Records of `size` lines, numbered 1, 2, 3 ... in their first line.
std::vector<std::vector<std::string>> Records(const std::string& file, size_t size) {
  std::vector<std::string> lines = Lines(file);
  // Leftover lines are reported here and then left out by the loop below: 13 lines with a size of
  // 6 give two records and a failure.
  EXPECT_EQ(lines.size() % size, 0u) << file;
  std::vector<std::vector<std::string>> records;
  for (size_t i = 0; i + size <= lines.size(); i += size)
    records.emplace_back(lines.begin() + i, lines.begin() + i + size);
  return records;
}

// A base takes six lines. The tests use the number in the first, the file name stem in the third,
// the access level in the fourth and the origin switch in the sixth.
TEST(DemoBoardData, MessageBasesAreNumberedAndHaveTheirFiles) {
  auto bases = Records("bases.dat", 6);
  ASSERT_GE(bases.size(), 3u);
  bool openToAll = false, sysopOnly = false, origin = false;
  for (size_t i = 0; i < bases.size(); ++i) {
    const auto& base = bases[i];
    EXPECT_EQ(base[0], std::to_string(i + 1));
    EXPECT_TRUE(fs::exists(kBoard + "/msgs/" + base[2] + ".dat")) << base[2];
    // An index of the shipped board holds a single zero with a blank on either side; the
    // comparison is exact, so losing a blank fails the test.
    EXPECT_EQ(Lines("msgs/" + base[2] + ".idx"), std::vector<std::string>{" 0 "});
    // The flags gather over the loop: no base has to meet the three conditions at once, but the
    // board as a whole must offer an example of each.
    openToAll |= base[3] == "0";
    sysopOnly |= base[3] == "99";
    origin |= base[5] == "Yes";
  }
  EXPECT_TRUE(openToAll && sysopOnly && origin);
}

// Goes through two levels: an area takes five lines and names its list file (third line) and its
// folder (fourth line), and each entry in that list takes seven lines and must describe a file in
// that folder.
TEST(DemoBoardData, FileListsDescribeTheFilesThatAreThere) {
  auto areas = Records("areas.dat", 5);
  ASSERT_GE(areas.size(), 2u);
  for (size_t i = 0; i < areas.size(); ++i) {
    const auto& area = areas[i];
    EXPECT_EQ(area[0], std::to_string(i + 1));
    auto files = Records("data/" + area[2] + ".dat", 7);
    EXPECT_FALSE(files.empty()) << area[1];
    for (const auto& file : files) {
      std::string path = kBoard + "/" + area[3] + "/" + file[0];
      // Must stop the test on a missing file, since fs::file_size below would throw.
      ASSERT_TRUE(fs::exists(path)) << path;
      // Twelve characters are just enough for an 8.3 name: eight, the dot and three.
      EXPECT_LE(file[0].size(), 12u);
      EXPECT_LE(file[1].size(), 51u);
      // The size is stored with a blank in the sign's place, so 1234 bytes read " 1234". Any
      // change to a shipped file means its list entry has to change too.
      EXPECT_EQ(file[2], " " + std::to_string(fs::file_size(path))) << path;
      // The seventh line holds this one byte and nothing else; a list that has slipped by a line
      // fails here.
      EXPECT_EQ(file[6], "\xa7");
    }
  }
}

// Checks the small data files by their shape: three lines for a bulletin, three for a board in the
// list with a width limit on each, and one line for the chat switch.
TEST(DemoBoardData, BulletinsBbsListAndChatSwitchAreInShape) {
  auto bulletins = Records("bulls.dat", 3);
  EXPECT_EQ(bulletins.size(), 2u);
  for (const auto& bulletin : bulletins)
    EXPECT_FALSE(Slurp(kBoard + "/" + bulletin[1]).empty()) << bulletin[1];
  for (const auto& board : Records("text/bbslist.txt", 3)) {
    EXPECT_LE(board[0].size(), 12u);
    EXPECT_LE(board[1].size(), 8u);
    EXPECT_LE(board[2].size(), 47u);
  }
  auto chat = Lines("data/chatstat.dat");
  // Asserted first, because chat[0] does not exist when the file is missing or empty.
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_TRUE(chat[0] == "Yes" || chat[0] == "No");
  // The node creates status.dat itself; a user folder holds no stray records.
  EXPECT_FALSE(fs::exists(kBoard + "/data/status.dat"));
  EXPECT_FALSE(fs::exists(kBoard + "/user/user.lst"));
}

// Works in two passes. The list proves that the expected programs are there; the walk through bin/
// then checks the form of whatever is in the folder, so a program added without a list entry still
// has to meet the rules.
TEST(DemoBoardPrograms, EveryProgramIsAnExecutableDocumentedShellScript) {
  const std::vector<std::string> programs = {
      "zmodem-d", "ymodem-d", "xmodem-d", "zmodem-u", "ymodem-u", "xmodem-u", "ziptest",
      "lzhtest",  "arjtest",  "arctest",  "VIEWZIP",  "VIEWLZH",  "VIEWARJ",  "VIEWARC",
      "door1",    "LOGOFF",   "EVENT",    "NETEDIT",  "chatcall", "CONFIG",   "system2",
      "DROPDOSL", "DROPDOSR", "door2"};
  for (const auto& name : programs)
    EXPECT_TRUE(fs::exists(kBoard + "/bin/" + name)) << name;
  for (const auto& entry : fs::directory_iterator(kBoard + "/bin")) {
    std::string path = entry.path().string();
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Tests the owner's execute bit, which is lost easily when files are copied or packed without
    // their modes.
    EXPECT_TRUE(st.st_mode & S_IXUSR) << path << " is not executable";
    std::istringstream text(Slurp(path));
    std::string shebang, comment;
    std::getline(text, shebang);
    std::getline(text, comment);
    EXPECT_EQ(shebang, "#!/bin/sh") << path;
    EXPECT_EQ(comment.rfind("# ", 0), 0u) << path << " does not start with a comment";
    // With -n the shell parses the script without running it, so syntax errors show up with no
    // side effects from the program.
    EXPECT_EQ(std::system(("sh -n '" + path + "' 2>/dev/null").c_str()), 0) << path;
  }
}

// Returns what std::system gives, a wait status and not a plain exit code; comparing it with 0 is
// a sound test for success.
int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST(DemoBoardPrograms, ZipTestRemovesOnlyDamagedArchives) {
  if (Shell("command -v unzip >/dev/null") != 0) GTEST_SKIP() << "no unzip";
  TempDir dir;
  std::string good = Slurp(kBoard + "/files/archives/TOLVAN.ZIP");
  dir.Write("area/GOOD.ZIP", good);
  // A zip archive keeps its central directory at the end, so the first half alone cannot be read
  // as a whole archive.
  dir.Write("area/CUT.ZIP", good.substr(0, good.size() / 2));
  dir.Write("area/TEXT.ZIP", "not an archive\r\n");
  // The doubled backslash is one in the command, and the single quotes carry it past the shell:
  // the script gets a DOS-style path such as area\GOOD.ZIP. The exit status is ignored, since the
  // test goes by which files are left.
  for (const char* name : {"GOOD.ZIP", "CUT.ZIP", "TEXT.ZIP"})
    Shell("cd '" + dir.path() + "' && '" + kBoard + "/bin/ziptest' 'area\\" + name + "' >/dev/null");
  EXPECT_TRUE(fs::exists(dir.path() + "/area/GOOD.ZIP"));
  EXPECT_FALSE(fs::exists(dir.path() + "/area/CUT.ZIP"));
  EXPECT_FALSE(fs::exists(dir.path() + "/area/TEXT.ZIP"));
}

// The door runs in a temporary folder with its own door.sys. The first line supplies the name, of
// which the greeting uses "Ada", and the fourth the minutes, where " 45 " must be shown without
// its blanks.
TEST(DemoBoardPrograms, DoorGreetsTheCallerFromDoorSysAndLeavesOnQ) {
  TempDir dir;
  dir.Write("door.sys", "Ada Lovelace\r\n1\r\n9600\r\n 45 \r\n\r\nA\r\n");
  // The key comes without a line end, so the door has to act on the single character.
  dir.Write("keys", "q");
  ASSERT_EQ(Shell("cd '" + dir.path() + "' && TOLVAN_HOME=. '" + kBoard +
                "/bin/door1' < keys > out"),
            0);
  std::string out = dir.Read("out");
  EXPECT_NE(out.find("Hello, Ada! You have 45 minutes left today.\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Thanks for playing"), std::string::npos) << out;
}

TEST(DemoBoardPrograms, EventTrimsOnlyOversizedNodeLogs) {
  TempDir dir;
  std::string big;
  // Gives 1,138,890 bytes: 18 fixed characters a line plus the digits of its number. The numbers
  // show afterwards which end of the log was kept.
  for (int i = 0; i < 50000; ++i) big += "line " + std::to_string(i) + " of the log\r\n";
  dir.Write("node1.log", big);
  dir.Write("node2.log", "short\r\n");
  // Exactly as large as the log that gets trimmed, so a script that chose files by size alone
  // would be caught.
  dir.Write("user.lst", big);
  dir.Write("talk/room.txt", big);
  ASSERT_EQ(Shell("cd '" + dir.path() + "' && TOLVAN_HOME=. '" + kBoard + "/bin/EVENT'"), 0);
  EXPECT_EQ(dir.Read("talk/room.txt"), "");
  std::string trimmed = dir.Read("node1.log");
  EXPECT_LT(trimmed.size(), big.size() / 2);
  EXPECT_EQ(trimmed.rfind("line ", 0), 0u) << "the log must start at a whole line";
  EXPECT_NE(trimmed.find("line 49999 of the log\r\n"), std::string::npos);
  EXPECT_EQ(dir.Read("node2.log"), "short\r\n");
  EXPECT_EQ(dir.Read("user.lst"), big);
  // The working copy used for trimming must not stay behind beside the log.
  EXPECT_FALSE(fs::exists(dir.path() + "/node1.log.trim"));
}

}  // namespace
}  // namespace tolvan::test

// The file section over telnet with the caller's own lrzsz: listing, downloads singly and in
// a batch, uploads with the archive test, names that must not reach a file, a hang-up in
// the middle of a download, and transfers whose other side never starts.
#include "os/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"

namespace tolvan::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFilePrompt = "File Menu/?=Help";
constexpr const char* kRz = "/usr/bin/rz";
constexpr const char* kSz = "/usr/bin/sz";

bool HaveLrzsz() {
  return FileExists(kRz) && FileExists(kSz);
}

std::string RandomBytes(size_t size, unsigned seed) {
  std::string data(size, '\0');
  std::mt19937 random(seed);
  for (char& c : data) c = static_cast<char>(random());
  return data;
}

// A caller on node 1 of a fresh demo board, signed up and in the file menu.
class FileSection : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveLrzsz()) GTEST_SKIP() << "lrzsz missing";
    board.StartNode({"NODE1"});
    caller = std::make_unique<TestCaller>(board.Port());
    ASSERT_TRUE(PassBanner(*caller) && PassDetection(*caller) &&
                Apply(*caller, Applicant{.name = "File Caller"}) && ReachMainMenu(*caller, true));
    caller->Type("f");
    ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  }

  // A directory for the caller's side of the transfers.
  std::string CallerDir(const std::string& name) {
    std::string dir = board.Path("caller-" + name);
    fs::create_directories(dir);
    return dir;
  }

  bool Key(const std::string& wait, const std::string& key) {
    if (!caller->WaitFor(wait)) return false;
    caller->Type(key);
    return true;
  }
  bool Line(const std::string& wait, const std::string& text) {
    if (!caller->WaitFor(wait)) return false;
    caller->Type(text);
    caller->Enter();
    return true;
  }

  // The extension's four counters: uploads, downloads, upload bytes, download bytes.
  std::vector<double> Counters() {
    LineReader ext(board.Path("user/1.ext"));
    ext.Line();
    return {ext.Number(), ext.Number(), ext.Number(), ext.Number()};
  }

  TestBoard board;
  std::unique_ptr<TestCaller> caller;
};

TEST_F(FileSection, ListsTheAreaAndDownloadsSinglyAndInABatch) {
  caller->Type("l");
  ASSERT_TRUE(caller->WaitFor("README.TXT"));
  ASSERT_TRUE(caller->WaitFor("Listed Files"));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  EXPECT_TRUE(Contains(caller->Screen().Text(), "Listed Files \xAF 1  Listed Bytes \xAF 867"));

  // The keyword search finds files in every open area; the viewer lists an archive.
  caller->Type("s");
  ASSERT_TRUE(Line("Keyword", "starter"));
  ASSERT_TRUE(caller->WaitFor("TOLVAN.ZIP"));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  caller->Type("]");
  ASSERT_TRUE(caller->WaitFor("Archives"));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  caller->Type("v");
  ASSERT_TRUE(Line("Archive Filename", "tolvan.zip"));
  ASSERT_TRUE(caller->WaitFor("Length"));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  // The listing names the archive, not where the server keeps it.
  EXPECT_TRUE(Contains(caller->Transcript(), "Archive:  TOLVAN.ZIP\r\n"));
  EXPECT_FALSE(Contains(caller->Transcript(), board.Dir())) << board.Dir();

  // One file with Zmodem.
  caller->Type("d");
  ASSERT_TRUE(Line("FileName : ", "readme.txt"));
  ASSERT_TRUE(Key("<A>dd To Batch", "z"));
  ASSERT_TRUE(caller->WaitFor("Ready To Send"));
  ASSERT_TRUE(caller->WaitFor("...\r\n"));
  std::string one = CallerDir("one");
  EXPECT_EQ(caller->RunTransfer({kRz, "-q"}, one), 0);
  ASSERT_TRUE(caller->WaitFor("-Transmitted"));
  ASSERT_TRUE(caller->WaitFor("Minutes Used."));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  EXPECT_EQ(board.Read("caller-one/README.TXT"), board.Read("files/general/README.TXT"));

  // Two files from two areas in one batch.
  caller->Type("d");
  ASSERT_TRUE(Line("FileName : ", "README.TXT"));
  ASSERT_TRUE(Key("<A>dd To Batch", "a"));
  ASSERT_TRUE(Key("Batch File Added To Que!", "x"));
  ASSERT_TRUE(Line("FileName : ", "TOLVAN.ZIP"));
  ASSERT_TRUE(Key("<A>dd To Batch", "a"));
  ASSERT_TRUE(Key("Batch File Added To Que!", "x"));
  ASSERT_TRUE(Line("FileName : ", ""));
  ASSERT_TRUE(Key("<Y>modem Batch", "z"));
  ASSERT_TRUE(caller->WaitFor("TOLVAN.ZIP"));
  ASSERT_TRUE(caller->WaitFor("...\r\n"));
  std::string two = CallerDir("two");
  EXPECT_EQ(caller->RunTransfer({kRz, "-q"}, two), 0);
  ASSERT_TRUE(caller->WaitFor("-Transmitted"));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  EXPECT_EQ(board.Read("caller-two/README.TXT"), board.Read("files/general/README.TXT"));
  EXPECT_EQ(board.Read("caller-two/TOLVAN.ZIP"), board.Read("files/archives/TOLVAN.ZIP"));

  int64_t readme = FileLength(board.Path("files/general/README.TXT"));
  int64_t zip = FileLength(board.Path("files/archives/TOLVAN.ZIP"));
  EXPECT_EQ(Counters(), (std::vector<double>{0, 3, 0, double(2 * readme + zip)}));
  // The caller sees the same counters.
  caller->Type("y");
  ASSERT_TRUE(caller->WaitFor("Your Downloads \xB3  3"));
  // Each completed download leaves a line in the node log, as an upload does.
  const std::string log = board.Read("node1.log");
  for (const char* line : {"[-] Download Of [README.TXT] Completed [-]\r\n",
                           "[-] Download Of [TOLVAN.ZIP] Completed [-]\r\n"})
    EXPECT_TRUE(Contains(log, line)) << line;
}

TEST_F(FileSection, UploadsAreListedAndADamagedZipIsRejected) {
  std::string up = CallerDir("up");
  const std::string data = RandomBytes(50000, 3);
  board.Write("caller-up/NEWFILE.BIN", data);
  board.Write("caller-up/BROKEN.ZIP", "PK\x03\x04 this is no archive at all");

  caller->Type("u");
  ASSERT_TRUE(Key("Hit Any Key...", "x"));
  ASSERT_TRUE(Key("Batch Upload", "n"));
  ASSERT_TRUE(Line("FileName : ", "newfile.bin"));
  ASSERT_TRUE(Line("Max 51 Chars!", "random bytes for testing"));
  ASSERT_TRUE(Key("<X>modem CRC", "z"));
  ASSERT_TRUE(caller->WaitFor("Ready To Recieve"));
  ASSERT_TRUE(caller->WaitFor("...\r\n"));
  EXPECT_EQ(caller->RunTransfer({kSz, "-q", "NEWFILE.BIN"}, up), 0);
  ASSERT_TRUE(caller->WaitFor("-Received", 30000))
      << board.Read("node1.log") << caller->Transcript().substr(caller->Transcript().size() - 300);
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  EXPECT_EQ(board.Read("files/general/NEWFILE.BIN"), data);
  std::string list = board.Read("data/general.dat");
  EXPECT_TRUE(
      Contains(list, "NEWFILE.BIN\r\nRandom Bytes For Testing\r\n 50000\r\nFile Caller\r\n"));

  caller->Type("u");
  ASSERT_TRUE(Key("Hit Any Key...", "x"));
  ASSERT_TRUE(Key("Batch Upload", "n"));
  ASSERT_TRUE(Line("FileName : ", "BROKEN.ZIP"));
  ASSERT_TRUE(Line("Max 51 Chars!", "not really a zip"));
  ASSERT_TRUE(Key("<X>modem CRC", "z"));
  ASSERT_TRUE(caller->WaitFor("...\r\n"));
  EXPECT_EQ(caller->RunTransfer({kSz, "-q", "BROKEN.ZIP"}, up), 0);
  ASSERT_TRUE(caller->WaitFor("-Transfer Was Aborted!"));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  EXPECT_FALSE(FileExists(board.Path("files/general/BROKEN.ZIP")));
  EXPECT_FALSE(Contains(board.Read("data/general.dat"), "BROKEN.ZIP"));
  // Nothing of the transfers is left behind in the area's directory.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(board.Path("files/general")))
    left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"NEWFILE.BIN", "README.TXT"}));

  EXPECT_EQ(Counters(), (std::vector<double>{1, 0, 50000, 0}));
}

TEST_F(FileSection, NamesOutsideTheListsAreNotFoundAndNothingIsSent) {
  // The last is listed, but in the sysop's area, above a new caller's level.
  for (const char* name : {"../../tolvan.cnf", "/etc/passwd", "..", "SYSOP.TXT"}) {
    SCOPED_TRACE(name);
    caller->Type("d");
    ASSERT_TRUE(Line("FileName : ", name));
    ASSERT_TRUE(caller->WaitFor("Sorry, That Filename Could Not Be Found!"));
    ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  }
  EXPECT_FALSE(Contains(caller->Transcript(), "rz\r"));
  EXPECT_FALSE(Contains(caller->Transcript(), "Ready To Send"));
  EXPECT_EQ(Counters()[1], 0);
}

TEST_F(FileSection, AHangUpInTheMiddleOfADownloadEndsTheProgramAndTheNodeAnswersAgain) {
  board.Write("files/general/BIG.BIN", RandomBytes(8 << 20, 5));
  std::string list = board.Read("data/general.dat");
  board.Write("data/general.dat", list +
                                      "BIG.BIN\r\nA Big File\r\n 8388608\r\nSysop\r\n"
                                      "01-15-2025\r\n12:00:00\r\n\xA7\r\n");
  caller->Type("d");
  ASSERT_TRUE(Line("FileName : ", "BIG.BIN"));
  ASSERT_TRUE(Key("<A>dd To Batch", "z"));
  ASSERT_TRUE(caller->WaitFor("...\r\n"));
  std::string dir = CallerDir("big");
  EXPECT_EQ(caller->RunTransfer({kRz, "-q"}, dir, {.hangUpAfterBytes = 300000}), -1);
  EXPECT_TRUE(LogShows(board, "node1.log", "Carrier Has Been Lost"));
  // Nothing was credited, and the next caller is answered.
  TestCaller next(board.Port());
  EXPECT_TRUE(PassBanner(next));
  EXPECT_EQ(Counters()[1], 0);
}

// The caller's program cancels as rz does (ten Ctrl-X, ten backspaces): sz stops at once, the
// caller is back at the menu and nothing is credited.
TEST_F(FileSection, AReceiverThatCancelsEndsTheDownloadAtOnce) {
  caller->Type("d");
  ASSERT_TRUE(Line("FileName : ", "readme.txt"));
  ASSERT_TRUE(Key("<A>dd To Batch", "z"));
  ASSERT_TRUE(caller->WaitFor("...\r\n"));
  std::string cancel;  // printf's octal escapes: 030 is Ctrl-X, 010 a backspace
  for (int i = 0; i < 10; ++i) cancel += "\\030";
  for (int i = 0; i < 10; ++i) cancel += "\\010";
  EXPECT_EQ(caller->RunTransfer({"/bin/sh", "-c", "sleep 0.3; printf '" + cancel + "'; sleep 0.5"},
                                CallerDir("cancel")),
            0);
  ASSERT_TRUE(caller->WaitFor("-Transfer Was Aborted!", 5000));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  EXPECT_TRUE(LogShows(board, "node1.log", "[**] Download Was Unsuccessfull! [**]"));
  EXPECT_EQ(Counters()[1], 0);
}

// The same with transfers that give up after two seconds of standing still.
class StalledTransfer : public FileSection {
 protected:
  void SetUp() override {
    board.SetSetting("transferIdleSeconds", "2");
    FileSection::SetUp();
  }
};

// sz alone would wait about 30 seconds for a receiver: the node ends it first, charges the
// minutes and credits nothing.
TEST_F(StalledTransfer, ADownloadNobodyReceivesIsEnded) {
  caller->Type("d");
  ASSERT_TRUE(Line("FileName : ", "readme.txt"));
  ASSERT_TRUE(Key("<A>dd To Batch", "z"));
  ASSERT_TRUE(caller->WaitFor("...\r\n"));
  ASSERT_TRUE(caller->WaitFor("-Transfer Was Aborted!", 10000));
  ASSERT_TRUE(caller->WaitFor("Minutes Used."));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  EXPECT_TRUE(
      LogShows(board, "node1.log", "[!] Ended Program [zmodem-d]: The Transfer Stood Still"));
  EXPECT_TRUE(LogShows(board, "node1.log", "[**] Download Was Unsuccessfull! [**]"));
  EXPECT_EQ(Counters(), (std::vector<double>{0, 0, 0, 0}));
}

// rz alone would wait minutes for a sender.
TEST_F(StalledTransfer, AnUploadNobodySendsIsEnded) {
  caller->Type("u");
  ASSERT_TRUE(Key("Hit Any Key...", "x"));
  ASSERT_TRUE(Key("Batch Upload", "n"));
  ASSERT_TRUE(Line("FileName : ", "newfile.bin"));
  ASSERT_TRUE(Line("Max 51 Chars!", "never sent"));
  ASSERT_TRUE(Key("<X>modem CRC", "z"));
  ASSERT_TRUE(caller->WaitFor("...\r\n"));
  ASSERT_TRUE(caller->WaitFor("-Transfer Was Aborted!", 10000));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));
  EXPECT_TRUE(
      LogShows(board, "node1.log", "[!] Ended Program [zmodem-u]: The Transfer Stood Still"));
  EXPECT_TRUE(LogShows(board, "node1.log", "[**] Transfer Was Unsuccessfull! [**]"));
  EXPECT_FALSE(Contains(board.Read("data/general.dat"), "NEWFILE.BIN"));
  EXPECT_EQ(Counters(), (std::vector<double>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tolvan::test

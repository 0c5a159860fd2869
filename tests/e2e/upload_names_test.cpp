// Uploads whose names come from the caller's own sz: a batch of hostile names (screen
// codes, line ends and the record mark, colour codes, long and lower-case names, device
// names), and two callers uploading the same name at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFilePrompt = "File Menu/?=Help";
constexpr const char* kSz = "/usr/bin/sz";

bool Key(TestCaller& caller, const std::string& wait, const std::string& key) {
  if (!caller.WaitFor(wait)) return false;
  caller.Type(key);
  return true;
}

bool Line(TestCaller& caller, const std::string& wait, const std::string& text) {
  if (!Key(caller, wait, text)) return false;
  caller.Enter();
  return true;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(piece, at)) != std::string::npos; at += piece.size()) ++n;
  return n;
}

// The extension's upload count and bytes of user `n`.
std::pair<double, double> Uploads(const TestBoard& board, int n) {
  LineReader ext(board.Path("user/" + std::to_string(n) + ".ext"));
  ext.Line();
  double files = ext.Number();
  ext.Number();
  return {files, ext.Number()};
}

class UploadNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FileExists(kSz)) GTEST_SKIP() << "lrzsz missing";
  }

  std::unique_ptr<TestCaller> InFileMenu(const std::string& name) {
    auto caller = std::make_unique<TestCaller>(board.Port());
    EXPECT_TRUE(PassBanner(*caller) && PassDetection(*caller) &&
                Apply(*caller, Applicant{.name = name}) && ReachMainMenu(*caller, true));
    caller->Type("f");
    EXPECT_TRUE(caller->WaitFor(kFilePrompt));
    return caller;
  }

  TestBoard board;
};

TEST_F(UploadNames, ABatchKeepsOnlyPlainDosNamesInUpperCase) {
  board.StartNode({"NODE1"});
  auto caller = InFileMenu("Batch Caller");
  const std::vector<std::string> sent = {"A\x1b[2JB",              // clears every lister's screen
                                         "X\r\n\xA7\r\nEVIL.TXT",  // a forged record
                                         "|P.TXT",                 // each viewer's own phone
                                         "LONGERNAME12.TXT",
                                         "LPT1.TXT",
                                         "lower.txt",
                                         "GOOD.TXT"};
  fs::create_directories(board.Path("caller"));
  for (const std::string& name : sent) board.Write("caller/" + name, "data of " + name);

  caller->Type("u");
  ASSERT_TRUE(Key(*caller, "Hit Any Key...", "x"));
  ASSERT_TRUE(Key(*caller, "Batch Upload", "y"));
  ASSERT_TRUE(caller->WaitFor("Ready To Receive File(s)"));
  ASSERT_TRUE(caller->WaitFor("...\r\n"));
  std::vector<std::string> argv = {kSz, "-q"};
  argv.insert(argv.end(), sent.begin(), sent.end());
  EXPECT_EQ(caller->RunTransfer(argv, board.Path("caller")), 0);
  // The resident pass offers the two kept files, in the order the directory gives them.
  for (int i = 0; i < 2; ++i) {
    int which = caller->WaitForFirst({"GOOD.TXT", "LOWER.TXT"}, 20000);
    ASSERT_GE(which, 0) << board.Read("node1.log");
    // A description that is only the record mark must not end the record.
    ASSERT_TRUE(Line(*caller, ": ", which == 0 ? "good one" : "\xA7"));
  }
  ASSERT_TRUE(caller->WaitFor("No More Files To Add!"));
  ASSERT_TRUE(caller->WaitFor(kFilePrompt));

  EXPECT_EQ(FilesIn(board.Path("files/general")),
            (std::vector<std::string>{"GOOD.TXT", "LOWER.TXT", "README.TXT"}));
  const std::string list = board.Read("data/general.dat");
  EXPECT_EQ(Count(list, "\r\n\xA7\r\n"), 3u);
  EXPECT_TRUE(Contains(list, "GOOD.TXT\r\nGood One\r\n"));
  EXPECT_TRUE(Contains(list, "LOWER.TXT\r\n\xF8\r\n"));
  for (const char* bad : {"\x1b", "|P", "EVIL", "LONGER", "LPT1"})
    EXPECT_FALSE(Contains(list, bad)) << bad;
  EXPECT_EQ(Uploads(board, 1).first, 2);

  // Every refused name has its one log line, with its control bytes shown, not sent.
  const std::string log = board.Read("node1.log");
  EXPECT_FALSE(Contains(log, "\x1b"));
  EXPECT_TRUE(Contains(log, "*** Upload [A^[[2JB] Not Kept"));
  EXPECT_TRUE(Contains(log, "*** Upload [X^M^J\xA7^M^JEVIL.TXT] Not Kept"));
  EXPECT_EQ(Count(log, "Not A Plain 8.3 File Name"), 5u);
}

// Both callers pass the duplicate check before either file has arrived; the second to
// arrive is not kept and not credited, and the list holds the first one's record only.
TEST_F(UploadNames, TwoCallersSendingOneNameAtOnceKeepTheFirstOnly) {
  board.StartNode({"NODE1"});
  board.StartNode({"NODE2"});
  auto first = InFileMenu("First Sender");
  auto second = InFileMenu("Second Sender");
  board.Write("first/SAME.BIN", std::string(1000, 'a'));
  board.Write("second/SAME.BIN", std::string(2000, 'b'));
  for (TestCaller* caller : {first.get(), second.get()}) {
    caller->Type("u");
    ASSERT_TRUE(Key(*caller, "Hit Any Key...", "x"));
    ASSERT_TRUE(Key(*caller, "Batch Upload", "n"));
    ASSERT_TRUE(Line(*caller, "FileName : ", "same.bin"));
    ASSERT_TRUE(Line(*caller, "Max 51 Chars!", "one name twice"));
    ASSERT_TRUE(Key(*caller, "<X>modem CRC", "z"));
    ASSERT_TRUE(caller->WaitFor("...\r\n"));
  }
  EXPECT_EQ(first->RunTransfer({kSz, "-q", "SAME.BIN"}, board.Path("first")), 0);
  ASSERT_TRUE(first->WaitFor("-Received", 30000));
  ASSERT_TRUE(first->WaitFor(kFilePrompt));
  EXPECT_EQ(second->RunTransfer({kSz, "-q", "SAME.BIN"}, board.Path("second")), 0);
  ASSERT_TRUE(second->WaitFor("-Transfer Was Aborted!", 30000));
  ASSERT_TRUE(second->WaitFor(kFilePrompt));
  EXPECT_FALSE(Contains(second->Transcript(), "-Received"));

  EXPECT_EQ(board.Read("files/general/SAME.BIN"), std::string(1000, 'a'));
  const std::string list = board.Read("data/general.dat");
  EXPECT_EQ(Count(list, "SAME.BIN"), 1u);
  EXPECT_TRUE(Contains(list, "SAME.BIN\r\nOne Name Twice\r\n 1000\r\nFirst Sender\r\n"));
  EXPECT_EQ(Uploads(board, 1), std::make_pair(1.0, 1000.0));
  EXPECT_EQ(Uploads(board, 2), std::make_pair(0.0, 0.0));
  // Either node may have taken either caller.
  const std::string logs = board.Read("node1.log") + board.Read("node2.log");
  EXPECT_EQ(Count(logs, "[**] Transfer Was Unsuccessfull! [**]"), 1u);
  EXPECT_EQ(Count(logs, "[-] Upload Completed Sucessfully [-]"), 1u);
}

}  // namespace
}  // namespace tolvan::test

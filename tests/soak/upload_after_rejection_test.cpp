// Round after round of a damaged ZIP, which the archive test removes, followed at once by a
// sound one, with the caller's own lrzsz: every sound upload must be received, tested and
// listed. TOLVAN_UPLOAD_ROUNDS sets the number of rounds (default 50).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness/count_text.h"
#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFilePrompt = "File Menu/?=Help";
constexpr const char* kSz = "/usr/bin/sz";

int Rounds() {
  const char* text = std::getenv("TOLVAN_UPLOAD_ROUNDS");
  return text && *text ? std::atoi(text) : 50;
}

class UploadRounds {
 public:
  UploadRounds(TestCaller& caller, std::string dir) : caller_(caller), dir_(std::move(dir)) {}

  // One single Zmodem upload; the text the node ends it with, or "" on a time-out.
  std::string Upload(const std::string& name, const std::string& description) {
    caller_.Type("u");
    if (!Key("Hit Any Key...", "x") || !Key("Batch Upload", "n")) return "";
    if (!Line("FileName : ", name) || !Line("Max 51 Chars!", description)) return "";
    if (!Key("<X>modem CRC", "z") || !caller_.WaitFor("...\r\n")) return "";
    const int status = caller_.RunTransfer({kSz, "-q", name}, dir_);
    const std::vector<std::string> endings = {"-Received", "-Transfer Was Aborted!"};
    // Well under the 30 s a receiver waits for a sender's closing "OO" that never comes.
    const int first = caller_.WaitForFirst(endings, 20000);
    if (first < 0) return "(nothing; sz status " + std::to_string(status) + ")";
    caller_.WaitFor(endings[first]);
    if (!caller_.WaitFor(kFilePrompt)) return "";
    return endings[first];
  }

 private:
  bool Key(const std::string& wait, const std::string& key) {
    if (!caller_.WaitFor(wait)) return false;
    caller_.Type(key);
    return true;
  }
  bool Line(const std::string& wait, const std::string& text) {
    if (!caller_.WaitFor(wait)) return false;
    caller_.Type(text);
    caller_.Enter();
    return true;
  }

  TestCaller& caller_;
  std::string dir_;
};

TEST(UploadAfterRejection, EverySoundArchiveAfterADamagedOneIsKept) {
  if (!FileExists(kSz) || !FileExists("/usr/bin/rz") || !FileExists("/usr/bin/unzip"))
    GTEST_SKIP() << "lrzsz or unzip missing";
  TestBoard board;
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller) &&
              Apply(caller, Applicant{.name = "Soak Caller"}) && ReachMainMenu(caller, true));
  caller.Type("f");
  ASSERT_TRUE(caller.WaitFor(kFilePrompt));
  const std::string dir = board.Path("caller-up");
  fs::create_directories(dir);
  board.Write("caller-up/BROKEN.ZIP", "PK\x03\x04 this is no archive at all");
  const std::string sound = board.Read("files/archives/TOLVAN.ZIP");
  UploadRounds rounds(caller, dir);
  const int count = Rounds();
  for (int round = 1; round <= count; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(rounds.Upload("BROKEN.ZIP", "damaged"), "-Transfer Was Aborted!")
        << board.Read("node1.log");
    const std::string name = "GOOD" + std::to_string(round) + ".ZIP";
    board.Write("caller-up/" + name, sound);
    ASSERT_EQ(rounds.Upload(name, "sound"), "-Received") << board.Read("node1.log");
    ASSERT_EQ(board.Read("files/general/" + name), sound);
  }
  const std::string log = board.Read("node1.log");
  EXPECT_EQ(Count(log, "[-] Upload Completed Sucessfully [-]"), count);
  EXPECT_EQ(Count(log, "[**] Transfer Was Unsuccessfull! [**]"), count);
}

}  // namespace
}  // namespace tolvan::test

// Random input for a bounded time: three nodes on one port and several callers sending
// control characters, broken escape and telnet sequences, very long lines and hang-ups. The
// board must come out of it whole: every node running and answering, nothing trapped, every
// user file readable. TOLVAN_SOAK_SECONDS sets the time (default 40), TOLVAN_SOAK_SEED the
// random seed (printed, so a failing run can be repeated).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "harness/board_check.h"
#include "harness/e2e_flows.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"
#include "os/socket_util.h"

namespace tolvan::test {
namespace {

constexpr int kCallers = 4;

int EnvNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

class Noise {
 public:
  explicit Noise(unsigned seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // One burst of what a confused or hostile caller sends.
  std::string Burst() {
    switch (Below(9)) {
      case 0:
        return Bytes(1 + Below(64), 0, 255);
      case 1:
        return Bytes(1 + Below(8), 0, 31);
      case 2:
        return "\x1b[" + Bytes(Below(12), '0', ';');  // a sequence never finished
      case 3:
        return "\x1b[" + std::to_string(Below(999)) + ";" + std::to_string(Below(999)) + Final();
      case 4:
        return Telnet();
      case 5:
        return std::string(1000 + Below(8000), static_cast<char>('A' + Below(26))) + "\r";
      case 6:
        return std::string(1, "yYnNqQgG?*\r\r\r"[Below(13)]);
      case 7:
        return Bytes(1 + Below(12), 'a', 'z') + "\r";
      default:
        return std::string(1 + Below(4), '\r');
    }
  }

 private:
  std::string Bytes(int n, int low, int high) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(low + Below(high - low + 1));
    return out;
  }
  std::string Final() { return std::string(1, "ABCDHJKmnsuR~"[Below(13)]); }
  std::string Telnet() {
    switch (Below(5)) {
      case 0:
        return "\xff";  // IAC alone
      case 1:
        return "\xff\xfa\x18" + Bytes(Below(300), 0, 255);  // subnegotiation left open
      case 2:
        return std::string("\xff") + static_cast<char>(0xfb + Below(4)) +
               static_cast<char>(Below(40));
      case 3:
        return "\xff\xff";
      default:
        return "\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0";  // a window size
    }
  }
  std::mt19937 random_;
};

constexpr const char* kMember = "Soak Member";
constexpr const char* kMemberPassword = "SOAKPASS";
constexpr const char* kSz = "/usr/bin/sz";
constexpr const char* kHostileDir = "soak-sender";

// Names a hostile caller's sz sends: screen codes, line ends with the record mark, colour
// codes, device, long and lower-case names. Only the last two may arrive (upper-cased).
const std::vector<std::string> kHostileNames = {
    "A\x1b[2JB", "X\r\n\xA7\r\nFORGED.TXT", "|P.TXT", "LONGERNAME12.TXT", "LPT1.TXT", "soaked.txt",
    "SOAK.TXT"};

// A plain 8.3 name in upper case: letters, digits, '-' and '_', at most one dot.
bool IsStoredName(const std::string& name) {
  const size_t dot = name.find('.');
  const std::string base = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string::npos && extension.empty()) return false;
  for (char c : base + extension)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  return true;
}

// The member starts a batch upload and the real sz sends the hostile names; whatever the
// noise does next meets the resident files pass.
int hostileBatchesSent = 0;

void SendHostileBatch(const TestBoard& board, TestCaller& caller) {
  caller.Type("f");
  if (!caller.WaitFor("File Menu/?=Help", 5000)) return;
  caller.Type("u");
  if (!caller.WaitFor("Hit Any Key...", 5000)) return;
  caller.Type("x");
  if (!caller.WaitFor("Batch Upload", 5000)) return;
  caller.Type("y");
  if (!caller.WaitFor("Ready To Receive File(s)", 5000) || !caller.WaitFor("...\r\n", 5000)) return;
  std::vector<std::string> argv = {kSz, "-q"};
  argv.insert(argv.end(), kHostileNames.begin(), kHostileNames.end());
  if (caller.RunTransfer(argv, board.Path(kHostileDir), {.timeoutMs = 15000}) == 0)
    ++hostileBatchesSent;
}

std::unique_ptr<TestCaller> NewCaller(const TestBoard& board, Noise& noise) {
  const bool sends = FileExists(kSz) && noise.Below(3) == 0;
  CallerOptions options{.connectTimeoutMs = 0};
  if (noise.Below(3) == 0) return std::make_unique<RawCaller>(board.Port(), options);
  auto caller = std::make_unique<TestCaller>(board.Port(), options);
  // Now and then a member logs on and opens the message, mail or file menu, so that the
  // noise reaches the posting, mail and upload code too.
  if (noise.Below(4) == 0 && PassBanner(*caller) && PassDetection(*caller) &&
      LogOn(*caller, kMember, kMemberPassword)) {
    if (sends)
      SendHostileBatch(board, *caller);
    else
      caller->Type(std::string(1, "mmeeffp"[noise.Below(7)]));
  }
  return caller;
}

TEST(Soak, RandomInputLeavesTheBoardWholeAndAnswering) {
  const int seconds = EnvNumber("TOLVAN_SOAK_SECONDS", 40);
  const unsigned seed = static_cast<unsigned>(
      EnvNumber("TOLVAN_SOAK_SEED", static_cast<int>(std::random_device{}())));
  std::printf("soak: %d s, seed %u\n", seconds, seed);
  Noise noise(seed);

  TestBoard board;
  board.SetSetting("logonIdleSeconds", "5");
  board.SetSetting("inactivitySeconds", "20");
  AddUser(board, 1, kMember, kMemberPassword);
  for (const std::string& name : kHostileNames)
    board.Write(std::string(kHostileDir) + "/" + name, "sent by a hostile caller: " + name);
  for (const char* node : {"NODE1", "NODE2", "NODE3"}) board.StartNode({node});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  std::vector<std::unique_ptr<TestCaller>> callers(kCallers);
  const long long end = MonotonicMs() + seconds * 1000LL;
  while (MonotonicMs() < end) {
    auto& caller = callers[noise.Below(kCallers)];
    if (!caller || !caller->Connected() || noise.Below(40) == 0) caller = NewCaller(board, noise);
    if (caller->Connected()) caller->Press(noise.Burst());
    for (auto& c : callers)
      if (c) c->Drain(2);
  }
  callers.clear();  // every caller hangs up at once
  std::printf("soak: %d hostile batch uploads sent whole\n", hostileBatchesSent);

  // The nodes notice the hang-ups and go back to waiting; then each answers a caller.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::vector<std::unique_ptr<TestCaller>> fresh;
  for (int i = 0; i < 3; ++i) {
    fresh.push_back(
        std::make_unique<TestCaller>(board.Port(), CallerOptions{.connectTimeoutMs = 20000}));
    TestCaller& caller = *fresh.back();
    EXPECT_TRUE(PassBanner(caller) && PassDetection(caller) &&
                caller.WaitFor("[Name/User #]", 20000))
        << "caller " << i + 1 << " after the soak (seed " << seed << ") saw:\n"
        << caller.Transcript().substr(
               caller.Transcript().size() > 2000 ? caller.Transcript().size() - 2000 : 0);
  }
  EXPECT_EQ(TrappedErrors(board), "") << "seed " << seed;
  for (const std::string& fault : DataFileFaults(board))
    ADD_FAILURE() << fault << " (seed " << seed << ")";
  // No name a hostile sender chose reached an area or a list other than as a plain name.
  namespace fs = std::filesystem;
  for (const auto& area : fs::directory_iterator(board.Path("files"))) {
    for (const auto& file : fs::directory_iterator(area.path())) {
      const std::string name = file.path().filename().string();
      if (name.starts_with('.')) continue;
      EXPECT_TRUE(IsStoredName(name)) << "kept as " << file.path() << " (seed " << seed << ")";
    }
  }
  for (const auto& list : fs::directory_iterator(board.Path("data"))) {
    if (!list.is_regular_file()) continue;
    const std::string data = board.Read("data/" + list.path().filename().string());
    for (const char* bad : {"\x1b", "|P", "FORGED", "LONGER", "LPT1", "soaked"})
      EXPECT_EQ(data.find(bad), std::string::npos)
          << bad << " in " << list.path() << " (seed " << seed << ")";
  }
  for (const std::string& left : LeftoverFiles(board))
    ADD_FAILURE() << "left behind: " << left << " (seed " << seed << ")";
}

}  // namespace
}  // namespace tolvan::test

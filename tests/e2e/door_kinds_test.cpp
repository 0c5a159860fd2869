// Doors as doors.cnf describes them: the demo board's DOOR32.SYS door, a door's node limit with
// two callers on two nodes, and a DOS door under DOSBox with the caller on its COM1.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "harness/e2e_flows.h"
#include "harness/run_program.h"
#include "harness/test_board.h"
#include "harness/test_caller.h"
#include "os/files.h"

namespace tolvan::test {
namespace {

constexpr const char* kDoorPrompt = "Door #";

bool EnterDoor(TestCaller& caller, const std::string& entry) {
  caller.Type("o");
  if (!caller.WaitFor("Online Doors") || !caller.WaitFor(kDoorPrompt)) return false;
  caller.Type(entry);
  caller.Enter();
  return true;
}

// The pids of the processes whose command line holds `piece`.
std::vector<pid_t> ProcessesWith(const std::string& piece) {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return pids;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::string(entry->d_name) + "/cmdline");
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (cmdline.find(piece) != std::string::npos && !ProcessGone(pid)) pids.push_back(pid);
  }
  closedir(proc);
  return pids;
}

TEST(DoorKinds, ADoor32SysDoorReadsItsElevenLinesAndGreets) {
  TestBoard board;
  AddUser(board, 1, "Ada Lovelace", "ENGINE");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
  ASSERT_TRUE(LogOn(caller, "Ada Lovelace", "engine"));
  ASSERT_TRUE(EnterDoor(caller, "2"));
  ASSERT_TRUE(caller.WaitFor("Hello, Ada Lovelace (Ada Lovelace)! You are caller #1 on node 1."))
      << caller.Transcript();
  ASSERT_TRUE(caller.WaitFor("Level 50, "));
  ASSERT_TRUE(caller.WaitFor(" minutes left, line speed 9600, comm type 2, emulation 1."));
  ASSERT_TRUE(caller.WaitFor("The drop file had 11 lines."));
  EXPECT_EQ(board.Read("node1/DOOR32.SYS").substr(0, 33),
            "2\r\n0\r\n9600\r\nTolvan 1.3 Alpha\r\n1\r\n");
  caller.Type("x");
  ASSERT_TRUE(caller.WaitFor("] Minutes In Door."));
  ASSERT_TRUE(AnswerDoorPassword(caller, "engine"));
  ASSERT_TRUE(caller.WaitFor(kDoorPrompt));
  EXPECT_FALSE(FileExists(board.Path("node1/DOOR32.SYS")));
  EXPECT_FALSE(FileExists(board.Path("node1/door/DOOR.SYS")));
}

// Door 2 of the demo board takes one node at a time: a second caller is told it is full and
// stays at the door prompt, and gets in once the first has left.
TEST(DoorKinds, ADoorsNodeLimitRefusesASecondCallerWhileTheFirstPlays) {
  TestBoard board;
  AddUser(board, 1, "Ada Lovelace", "ENGINE");
  AddUser(board, 2, "Alan Turing", "ENIGMA");
  board.StartNode({"NODE1"});
  TestCaller first(board.Port());
  ASSERT_TRUE(PassBanner(first) && PassDetection(first));
  board.StartNode({"NODE2"});
  TestCaller second(board.Port(), {.connectTimeoutMs = 10000});
  ASSERT_TRUE(PassBanner(second) && PassDetection(second));
  ASSERT_TRUE(LogOn(first, "Ada Lovelace", "engine"));
  ASSERT_TRUE(LogOn(second, "Alan Turing", "enigma"));

  ASSERT_TRUE(EnterDoor(first, "2"));
  ASSERT_TRUE(first.WaitFor("Press any key to return..."));
  ASSERT_TRUE(EnterDoor(second, "2"));
  ASSERT_TRUE(second.WaitFor("Sorry, That Door Is Full. Please Try Again Later!"))
      << second.Transcript();
  ASSERT_TRUE(second.WaitFor(kDoorPrompt));
  EXPECT_FALSE(Contains(second.Transcript(), "Enter Your Password"));

  first.Type("x");
  ASSERT_TRUE(AnswerDoorPassword(first, "engine"));
  ASSERT_TRUE(first.WaitFor(kDoorPrompt));
  second.Type("2");
  second.Enter();
  ASSERT_TRUE(second.WaitFor("Hello, Alan Turing (Alan Turing)!")) << second.Transcript();
  ASSERT_TRUE(second.WaitFor("on node 2."));
}

// The test door is assembled here from its source with nasm into a .COM program.
void InstallDosDoor(TestBoard& board) {
  MakeDirectories(board.Path("doors/greet"));
  const ProgramRun nasm = RunToEnd({"nasm", "-f", "bin", "-o", board.Path("doors/greet/GREET.COM"),
                                    TOLVAN_SOURCE_DIR "/tests/e2e/dos_greeting_door.asm"});
  ASSERT_EQ(nasm.status, 0) << nasm.output;
  board.Write("doors.cnf", board.Read("doors.cnf") +
                               "\n[D]\nname = DOS Greeting\nkind = dos\nfolder = doors/greet\n"
                               "command = GREET.COM\ndropFile = DOOR.SYS\n");
}

TEST(DoorKinds, ADosDoorGreetsTheCallerOnCom1AndAHangUpEndsDosBox) {
  TestBoard board;
  InstallDosDoor(board);
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
    ASSERT_TRUE(Apply(caller, Applicant{}) && ReachMainMenu(caller, true));
    ASSERT_TRUE(EnterDoor(caller, "d"));
    ASSERT_TRUE(caller.WaitFor("Hello, Jane Doe! This is DOS.", 30000)) << caller.Transcript();
    ASSERT_TRUE(caller.WaitFor("Type a line: "));
    caller.Type("hi there");
    caller.Enter();
    ASSERT_TRUE(caller.WaitFor("You typed: hi there", 15000)) << caller.Transcript();
    ASSERT_TRUE(caller.WaitFor("Bye!"));
    ASSERT_TRUE(AnswerDoorPassword(caller, "secret7"));
    ASSERT_TRUE(caller.WaitFor(kDoorPrompt));
    EXPECT_TRUE(ProcessesWith(board.Path("node1/dosbox.conf")).empty());

    // Once more, and this time the caller hangs up while the door waits for a line.
    caller.Type("d");
    caller.Enter();
    ASSERT_TRUE(caller.WaitFor("Type a line: ", 30000));
  }
  const auto hungUp = std::chrono::steady_clock::now();
  bool gone = false;
  while (!gone && std::chrono::steady_clock::now() - hungUp < std::chrono::seconds(5)) {
    gone = ProcessesWith(board.Path("node1/dosbox.conf")).empty();
    if (!gone) usleep(50 * 1000);
  }
  EXPECT_TRUE(gone) << "DOSBox still runs 5 s after the hang-up";
  EXPECT_TRUE(LogShows(board, "node1.log", "[!] Ended Program [GREET.COM]: The Caller Hung Up"))
      << board.Read("node1.log");
  EXPECT_FALSE(FileExists(board.Path("node1/door/DOOR.SYS")));
  EXPECT_FALSE(FileExists(board.Path("node1/dosbox.conf")));
}

// A DOS door waiting for its caller cannot keep the board from its daily event.
TEST(DoorKinds, TheDailyEventEndsDosBox) {
  TestBoard board;
  InstallDosDoor(board);
  board.SetSetting("clockStart", "12-22-2026 03:59:50");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(PassBanner(caller) && PassDetection(caller));
  ASSERT_TRUE(Apply(caller, Applicant{}) && ReachMainMenu(caller, true));
  ASSERT_TRUE(EnterDoor(caller, "d"));
  ASSERT_TRUE(caller.WaitFor("Type a line: ", 30000));
  ASSERT_TRUE(caller.WaitFor("System Going Down For Daily Event!", 15000));
  EXPECT_TRUE(caller.WaitClosed());
  EXPECT_TRUE(ProcessesWith(board.Path("node1/dosbox.conf")).empty());
  EXPECT_TRUE(LogShows(board, "node1.log",
                       "[!] Ended Program [GREET.COM]: The Daily Event Is Due"));
}

}  // namespace
}  // namespace tolvan::test

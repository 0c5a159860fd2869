// DOS doors under the real DOSBox, with the sample doors of the demo board assembled by nasm as
// a sysop would: every command form returns the caller with every byte the door wrote, no
// DOSBox outlives its node or its call, and the board's FOSSIL driver serves a door that knows
// nothing but FOSSIL calls.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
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
constexpr int kDosBoxStartMs = 30000;  // DOSBox's start on a busy machine

// nasm -f bin as the README's walk-through has it, in the board's copy of the sample; `exe`:
// the sample's .EXE form.
void Assemble(const TestBoard& board, const std::string& folder, const std::string& name,
              bool exe = false) {
  std::vector<std::string> nasm = {"nasm", "-f", "bin"};
  if (exe) nasm.push_back("-DEXE");
  nasm.insert(nasm.end(), {"-o", board.Path(folder + "/" + name + (exe ? ".EXE" : ".COM")),
                           board.Path(folder + "/" + name + ".ASM")});
  const ProgramRun run = RunToEnd(nasm);
  ASSERT_EQ(run.status, 0) << run.output;
}

void AddDoor(TestBoard& board, const std::string& lines) {
  board.Write("doors.cnf", board.Read("doors.cnf") + "\n" + lines);
}

// The greeting door as door G, started by `command`.
void InstallGreeting(TestBoard& board, const std::string& command, const std::string& extra = "") {
  Assemble(board, "doors/greet", "GREET");
  Assemble(board, "doors/greet", "GREET", true);
  AddDoor(board, "[G]\nkind = dos\nfolder = doors/greet\ncommand = " + command +
                     "\ndropFile = DOOR.SYS\n" + extra);
}

std::string DosBoxConf(const TestBoard& board) { return board.Path("node1/dosbox.conf"); }

bool NewCallerInDoor(TestCaller& caller, const std::string& door) {
  return PassBanner(caller) && PassDetection(caller) && Apply(caller, Applicant{}) &&
         ReachMainMenu(caller, true) && EnterDoor(caller, door);
}

struct CommandForm {
  const char* command;
  const char* extra;     // more doors.cnf lines
  const char* greeting;  // what the door says first
};

// Each form runs the door to its end; the caller gets its last line whole and is back at the
// board, and DOSBox is gone. The door's D: holds the one drop file it asked for.
TEST(DosDoors, EveryCommandFormReturnsTheCallerWithEveryByte) {
  const CommandForm forms[] = {
      {"GREET.COM", "", "Hello, Jane Doe! This is DOS. Arguments:."},
      {"GREET.EXE", "fossil = No\n", "Hello, Jane Doe! This is DOS. Arguments:."},
      {"START.BAT", "fossil = No\n", "Hello, Jane Doe! This is DOS. Arguments:"},
      {"START.BAT hello world", "fossil = No\n", "Hello, Jane Doe! This is DOS. Arguments: hello world"},
  };
  for (const CommandForm& form : forms) {
    SCOPED_TRACE(form.command);
    TestBoard board;
    InstallGreeting(board, form.command, form.extra);
    board.StartNode({"NODE1"});
    TestCaller caller(board.Port());
    ASSERT_TRUE(NewCallerInDoor(caller, "g"));
    ASSERT_TRUE(caller.WaitFor(form.greeting, kDosBoxStartMs)) << caller.Transcript();
    ASSERT_TRUE(caller.WaitFor("Type a line: "));
    EXPECT_EQ(ListFiles(board.Path("node1/dos")), std::vector<std::string>{"DOOR.SYS"});
    caller.Type("hi there");
    caller.Enter();
    ASSERT_TRUE(caller.WaitFor("You typed: hi there", 15000)) << caller.Transcript();
    ASSERT_TRUE(caller.WaitFor("Bye from the DOS door.\r\n")) << caller.Transcript();
    ASSERT_TRUE(caller.WaitFor("] Minutes In Door."));
    EXPECT_FALSE(Contains(caller.Transcript(), "Ended With An Error"));
    ASSERT_TRUE(AnswerDoorPassword(caller, "secret7"));
    ASSERT_TRUE(caller.WaitFor(kDoorPrompt));
    EXPECT_TRUE(NoProcessWith(DosBoxConf(board), 5000));
    EXPECT_FALSE(FileExists(board.Path("node1/dos")));
  }
}

// A door that asks for DOOR32.SYS finds no DOOR.SYS on its D: (the short door.sys would have
// been there under that name).
TEST(DosDoors, DriveDHoldsOnlyTheDropFileTheDoorAskedFor) {
  TestBoard board;
  Assemble(board, "doors/greet", "GREET");
  AddDoor(board, "[G]\nkind = dos\nfolder = doors/greet\ncommand = GREET.COM\ndropFile = DOOR32.SYS\n");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(NewCallerInDoor(caller, "g"));
  ASSERT_TRUE(caller.WaitFor("No drop file.\r\n", kDosBoxStartMs)) << caller.Transcript();
  ASSERT_TRUE(caller.WaitFor("] Minutes In Door."));
}

struct DoorEnding {
  int signal;        // sent to the node; 0: the caller hangs up
  const char* note;  // the node log's word on the door
};

// Stopping the node mid-door (systemd's SIGTERM, Ctrl-C's SIGINT) takes its DOSBox along and
// ends the call as the caller's hang-up does: the log's end of the call, the node's files
// gone, the drop files and DOSBox's own gone; then the node ends by the same signal.
TEST(DosDoors, NoDosBoxOutlivesItsNodeOrItsCall) {
  const DoorEnding endings[] = {{SIGTERM, "The Node Was Stopped"},
                                {SIGINT, "The Node Was Stopped"},
                                {0, "The Caller Hung Up"}};
  for (const DoorEnding& ending : endings) {
    SCOPED_TRACE(ending.signal);
    TestBoard board;
    InstallGreeting(board, "START.BAT", "fossil = No\n");
    NodeProcess& node = board.StartNode({"NODE1"});
    {
      TestCaller caller(board.Port());
      ASSERT_TRUE(NewCallerInDoor(caller, "g"));
      ASSERT_TRUE(caller.WaitFor("Type a line: ", kDosBoxStartMs)) << caller.Transcript();
      ASSERT_FALSE(ProcessesWith(DosBoxConf(board)).empty());
      EXPECT_TRUE(FileExists(board.Path("node1.dat")));
      if (ending.signal != 0) {
        ASSERT_EQ(kill(node.Pid(), ending.signal), 0);
        EXPECT_TRUE(caller.WaitFor("The Board Is Going Down. Please Call Again Later!"))
            << caller.Transcript();
        EXPECT_TRUE(caller.WaitClosed());
        EXPECT_EQ(node.Wait(10000), 128 + ending.signal);
      }
    }
    EXPECT_TRUE(NoProcessWith(DosBoxConf(board), 5000)) << "DOSBox still runs";
    EXPECT_TRUE(LogShows(board, "node1.log",
                         std::string("[!] Ended Program [START.BAT]: ") + ending.note))
        << board.Read("node1.log");
    EXPECT_TRUE(LogShows(board, "node1.log", "> Call Ended At "));
    for (const char* gone :
         {"node1.dat", "node1.now", "node1/door/DOOR.SYS", "node1/dos", "node1/dosbox.conf"})
      EXPECT_FALSE(FileExists(board.Path(gone))) << gone;
    // After a hang-up in the door the node answers the next caller.
    if (ending.signal == 0) {
      TestCaller next(board.Port());
      EXPECT_TRUE(PassBanner(next)) << next.Transcript();
    }
  }
}

// A DOS door waiting for its caller cannot keep the board from its daily event.
TEST(DosDoors, TheDailyEventEndsDosBox) {
  TestBoard board;
  InstallGreeting(board, "GREET.COM");
  board.SetSetting("clockStart", "12-22-2026 03:59:50");
  board.SetEventTime("04:00");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(NewCallerInDoor(caller, "g"));
  ASSERT_TRUE(caller.WaitFor("Type a line: ", kDosBoxStartMs));
  ASSERT_TRUE(caller.WaitFor("System Going Down For Daily Event!", 15000));
  EXPECT_TRUE(caller.WaitClosed());
  EXPECT_TRUE(NoProcessWith(DosBoxConf(board), 5000));
  EXPECT_TRUE(LogShows(board, "node1.log", "[!] Ended Program [GREET.COM]: The Daily Event Is Due"));
}

// Nor can it keep the caller on past their time: a new caller's one minute of the day ends at
// the clock's next minute change, twenty seconds after the node starts, in the door.
TEST(DosDoors, TheEndOfTheCallersTimeEndsDosBox) {
  constexpr int kDailyMinutesLine = 17;
  TestBoard board;
  InstallGreeting(board, "GREET.COM");
  board.SetConfigLine("tolvan.cnf", kDailyMinutesLine, " 1");
  board.SetSetting("clockStart", "12-22-2026 13:58:40");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(NewCallerInDoor(caller, "g"));
  ASSERT_TRUE(caller.WaitFor("Loading Door, Please Wait..."));
  ASSERT_TRUE(caller.WaitFor("Your Time Is Up For Today", 30000)) << caller.Transcript();
  EXPECT_TRUE(caller.WaitClosed());
  EXPECT_TRUE(NoProcessWith(DosBoxConf(board), 5000));
  EXPECT_TRUE(
      LogShows(board, "node1.log", "[!] Ended Program [GREET.COM]: The Caller's Time Ran Out"))
      << board.Read("node1.log");
  EXPECT_TRUE(LogShows(board, "node1.log", "[*] Users Time Limit Has Been Exceeded [*]"));
}

// The 64 KB the FOSSIL door sends: 1,024 lines of a four-digit number, 58 letters, CR LF.
std::string FossilBurst() {
  std::string burst;
  for (int line = 0; line < 1024; ++line) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", line);
    burst += number;
    for (int i = 0; i < 58; ++i) burst += static_cast<char>('A' + (line + i) % 26);
    burst += "\r\n";
  }
  return burst;
}

// The FOSSIL door through the board's driver, with DOSBox under the service unit's rule
// against writable-and-executable memory (MemoryDenyWriteExecute, the kernel's
// PR_SET_MDWE): the interpreting core needs none.
TEST(DosDoors, AFossilDoorTalksThroughTheBoardsDriver) {
  TestBoard board;
  Assemble(board, "doors/fosgreet", "FOSGREET");
  board.Write("bin/dosbox-mdwe",
              "#!/usr/bin/python3\n"
              "import ctypes, os, sys\n"
              "PR_SET_MDWE, PR_MDWE_REFUSE_EXEC_GAIN = 65, 1\n"
              "if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_MDWE, PR_MDWE_REFUSE_EXEC_GAIN, 0, 0, 0):\n"
              "    sys.exit('no MDWE: ' + os.strerror(ctypes.get_errno()))\n"
              "os.execv('/usr/bin/dosbox', ['dosbox'] + sys.argv[1:])\n");
  ASSERT_EQ(chmod(board.Path("bin/dosbox-mdwe").c_str(), 0755), 0);
  board.SetSetting("dosboxProgram", board.Path("bin/dosbox-mdwe"));
  AddDoor(board, "[F]\nkind = dos\nfolder = doors/fosgreet\ncommand = FOSGREET.COM\n");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(NewCallerInDoor(caller, "f"));
  ASSERT_TRUE(caller.WaitFor("FOSSIL driver: Tolvan FOSSIL driver", kDosBoxStartMs))
      << caller.Transcript();
  ASSERT_TRUE(caller.WaitFor("Type a line: "));
  caller.Type("keys by block reads");
  ASSERT_TRUE(caller.WaitFor("keys by block reads"));
  caller.Enter();
  ASSERT_TRUE(caller.WaitFor("You typed: keys by block reads\r\nThe burst:\r\n", 15000));
  ASSERT_TRUE(caller.WaitFor("Bye from the FOSSIL door.\r\n", 60000)) << caller.Transcript().size();
  EXPECT_TRUE(Contains(caller.Transcript(), "The burst:\r\n" + FossilBurst() + "Bye from the FOSSIL door.\r\n"));
  ASSERT_TRUE(caller.WaitFor("] Minutes In Door."));
  EXPECT_FALSE(Contains(caller.Transcript(), "Ended With An Error"));
  ASSERT_TRUE(AnswerDoorPassword(caller, "secret7"));
  ASSERT_TRUE(caller.WaitFor(kDoorPrompt));
}

// A mistake in doors.cnf is the node log's at the start, by file, line and key; that door is
// not offered and the board runs on.
TEST(DosDoors, AMistakeInDoorsCnfLeavesTheDoorOut) {
  TestBoard board;
  Assemble(board, "doors/greet", "GREET");
  AddDoor(board, "[G]\nkind = DOS\nfolder = doors/greet\ncommand = GREET.COM\n");
  const std::string doors = board.Read("doors.cnf");
  const int line = 1 + static_cast<int>(std::count(
                           doors.begin(), doors.begin() + doors.find("kind = DOS"), '\n'));
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(NewCallerInDoor(caller, "g"));
  ASSERT_TRUE(caller.WaitFor("That Door Is Not Installed. Please Inform Your SysOp!"));
  EXPECT_TRUE(LogShows(board, "node1.log",
                       "[!] doors.cnf line " + std::to_string(line) +
                           ": bad kind \"DOS\" in [G]: the door is left out"))
      << board.Read("node1.log");
  EXPECT_TRUE(LogShows(board, "node1.log", "[!] Door [G] Is Left Out: See doors.cnf"));
  EXPECT_TRUE(ProcessesWith(DosBoxConf(board)).empty());
}

}  // namespace
}  // namespace tolvan::test

// Doors over telnet: the demo door played and left with the drop files in place only while it
// runs, a caller hanging up inside a door that will not die, and the door menu's error paths.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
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
constexpr const char* kDropFiles[] = {"DORINFO1.DEF", "userinfo.txt", "door.sys", "CALLINFO.BBS"};

bool SignUp(TestCaller& caller) {
  return PassBanner(caller) && PassDetection(caller) && Apply(caller, Applicant{}) &&
         ReachMainMenu(caller, true);
}

bool EnterDoorMenu(TestCaller& caller) {
  caller.Type("o");
  return caller.WaitFor("Online Doors") && caller.WaitFor(kDoorPrompt);
}

bool Choose(TestCaller& caller, const std::string& entry) {
  caller.Type(entry);
  caller.Enter();
  return true;
}

// The text the caller read, colour and cursor sequences taken out.
std::string Plain(const std::string& transcript) {
  std::string out;
  for (size_t i = 0; i < transcript.size(); ++i) {
    if (transcript[i] != '\x1b') {
      out += transcript[i];
      continue;
    }
    if (i + 1 < transcript.size() && transcript[i + 1] == '[') ++i;
    while (i + 1 < transcript.size() &&
           !std::isalpha(static_cast<unsigned char>(transcript[i + 1])))
      ++i;
    ++i;
  }
  return out;
}

// The number before the last " Mins Left" the caller was shown.
int MinutesOnLastPrompt(const std::string& seen) {
  size_t at = seen.rfind(" Mins Left");
  if (at == std::string::npos) return -1;
  size_t start = seen.find_last_not_of("0123456789", at - 1);
  return std::stoi(seen.substr(start + 1, at - start - 1));
}

int SpentInDoor(const std::string& seen) {
  size_t at = seen.rfind("You Spent [");
  return at == std::string::npos ? -1 : std::stoi(seen.substr(at + 11));
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0, end;
  while ((end = text.find("\r\n", at)) != std::string::npos) {
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

bool AllGoneWithin(const std::vector<pid_t>& pids, int ms) {
  for (int waited = 0; waited <= ms; waited += 50) {
    bool gone = true;
    for (pid_t pid : pids) gone = gone && ProcessGone(pid);
    if (gone) return true;
    usleep(50 * 1000);
  }
  return false;
}

void InstallDoor(const TestBoard& board, const std::string& name, const std::string& body) {
  board.Write("bin/" + name, "#!/bin/sh\n" + body + "\n");
  chmod(board.Path("bin/" + name).c_str(), 0755);
}

TEST(Doors, TheDemoDoorIsPlayedAndLeftWithQ) {
  TestBoard board;
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(SignUp(caller));
  ASSERT_TRUE(EnterDoorMenu(caller));
  Choose(caller, "1");
  ASSERT_TRUE(caller.WaitFor("Hello, Jane! You have ")) << caller.Transcript();
  ASSERT_TRUE(caller.WaitFor("Your guess (Q quits): "));

  // While the door runs, the four files describe this caller and are the board's alone.
  for (const char* name : kDropFiles)
    EXPECT_EQ(ModeOf(board.Path(std::string("node1/") + name)), 0600u) << name;
  std::vector<std::string> dorinfo = Lines(board.Read("node1/DORINFO1.DEF"));
  ASSERT_EQ(dorinfo.size(), 12u);
  EXPECT_EQ(
      std::vector<std::string>(dorinfo.begin(), dorinfo.begin() + 11),
      (std::vector<std::string>{"Tolvan Demo BBS", "Sysop", "", "COM1", "9600 BAUD,N,8,1,ds,cs3000",
                                "3", "Jane", "Doe", "Bergen, Norway", "1", "50"}));
  const std::string minutes = dorinfo[11];
  EXPECT_TRUE(minutes == " 60 " || minutes == " 59 ") << minutes;
  std::vector<std::string> userinfo = Lines(board.Read("node1/userinfo.txt"));
  ASSERT_EQ(userinfo.size(), 5u);
  EXPECT_EQ(userinfo[0], "Jane Doe");
  EXPECT_EQ(userinfo[1], "9600");
  EXPECT_EQ(userinfo[4], "1");
  EXPECT_EQ(board.Read("node1/door.sys"), "Jane Doe\r\n1\r\n9600\r\n" + minutes + "\r\n\r\nA\r\n");
  std::vector<std::string> callinfo = Lines(board.Read("node1/CALLINFO.BBS"));
  ASSERT_EQ(callinfo.size(), 31u);
  EXPECT_EQ(callinfo[6], "SECRET7");
  EXPECT_EQ(callinfo[7], "1");
  EXPECT_EQ(callinfo[16], "[555]123/4567");
  EXPECT_EQ(callinfo[27], "REMOTE");
  EXPECT_EQ(callinfo[28], "COM1");

  Choose(caller, "50");
  ASSERT_TRUE(caller.WaitFor("  Your guess (Q quits): ")) << caller.Transcript();
  caller.Type("q");
  ASSERT_TRUE(caller.WaitFor("Thanks for playing, Jane!"));
  ASSERT_TRUE(caller.WaitFor("] Minutes In Door."));
  ASSERT_TRUE(AnswerDoorPassword(caller, "secret7"));
  ASSERT_TRUE(caller.WaitFor(kDoorPrompt));
  for (const char* name : kDropFiles)
    EXPECT_FALSE(FileExists(board.Path(std::string("node1/") + name))) << name;
  const int before = MinutesOnLastPrompt(Plain(caller.Transcript()));
  const int spent = SpentInDoor(Plain(caller.Transcript()));
  EXPECT_TRUE(spent == 1 || spent == 2) << spent;

  // Back in the main menu the minutes spent are gone (one more if a minute passed meanwhile).
  Choose(caller, "q");
  ASSERT_TRUE(caller.WaitFor(kMainPrompt));
  const int after = MinutesOnLastPrompt(Plain(caller.Transcript()));
  EXPECT_TRUE(after == before - spent || after == before - spent - 1)
      << before << " " << spent << " " << after;
  ASSERT_TRUE(LogOffFromMainMenu(caller));
  const std::string log = board.Read("node1.log");
  EXPECT_TRUE(Contains(log, "[Jane Doe] Loaded Door [1] At ["));
  EXPECT_TRUE(Contains(log, "[Jane Doe] Exited Door [1] At ["));
  // The door menu screen came again after the password.
  size_t first = log.find(")( Displayed [DOORMENU.ANS] )(");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find(")( Displayed [DOORMENU.ANS] )(", first + 1), std::string::npos);
}

// A door that ignores the hang-up signal and leaves a helper running: the node kills both
// soon after the caller hangs up, and the next caller gets through.
TEST(Doors, ACallerWhoHangsUpInsideADoorFreesTheNode) {
  TestBoard board;
  InstallDoor(board, "door7",
              "trap '' HUP\nsleep 300 &\necho \"$$ $!\" > door7.pids\n"
              "printf 'Door Ready\\r\\n'\nwhile :; do sleep 1; done");
  board.StartNode({"NODE1"});
  {
    TestCaller caller(board.Port());
    ASSERT_TRUE(SignUp(caller));
    ASSERT_TRUE(EnterDoorMenu(caller));
    Choose(caller, "7");
    ASSERT_TRUE(caller.WaitFor("Door Ready"));
  }
  std::istringstream pidText(board.Read("door7.pids"));
  std::vector<pid_t> pids;
  for (pid_t pid; pidText >> pid;) pids.push_back(pid);
  ASSERT_EQ(pids.size(), 2u);
  EXPECT_TRUE(AllGoneWithin(pids, 5000));
  EXPECT_TRUE(LogShows(board, "node1.log", "[!] Ended Program [door7]: The Caller Hung Up"))
      << board.Read("node1.log");
  EXPECT_TRUE(LogShows(board, "node1.log", "[***] Carrier Has Been Lost! [***]"));
  for (const char* name : kDropFiles)
    EXPECT_FALSE(FileExists(board.Path(std::string("node1/") + name))) << name;

  TestCaller next(board.Port(), {.connectTimeoutMs = 15000});
  EXPECT_TRUE(PassBanner(next));
}

TEST(Doors, MissingAndFailingDoorsKeepTheCallerInTheDoorMenu) {
  TestBoard board;
  InstallDoor(board, "door8", "printf 'Broken\\r\\n'\nexit 3");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(SignUp(caller));
  ASSERT_TRUE(EnterDoorMenu(caller));
  // Only letters and digits name a door: anything else is asked again.
  Choose(caller, "./");
  ASSERT_TRUE(caller.WaitFor(kDoorPrompt));
  Choose(caller, "9");
  ASSERT_TRUE(caller.WaitFor("That Door Is Not Installed."));
  ASSERT_TRUE(AnswerDoorPassword(caller, "secret7"));
  ASSERT_TRUE(caller.WaitFor(kDoorPrompt));
  Choose(caller, "8");
  ASSERT_TRUE(caller.WaitFor("Broken"));
  ASSERT_TRUE(caller.WaitFor("The Door Ended With An Error."));
  // Three wrong passwords end the call.
  for (const char* wrong : {"nope", "still", "wrong"}) ASSERT_TRUE(AnswerDoorPassword(caller, wrong));
  ASSERT_TRUE(caller.WaitFor("Too Many Tries"));
  EXPECT_TRUE(caller.WaitClosed());
  const std::string log = board.Read("node1.log");
  EXPECT_FALSE(Contains(log, "Loaded Door [./]"));
  EXPECT_TRUE(Contains(log, "[!] No Program [door9] In bin"));
  EXPECT_TRUE(Contains(log, "[!] Door [door8] Ended With Status 3"));
  EXPECT_FALSE(Contains(log, "Error")) << "never the error trap";
}

// A door that never reads nor exits cannot keep the caller on past the daily event: the node
// ends it at the event time, tells the caller and runs the event.
TEST(Doors, TheDailyEventEndsADoorThatNeverEnds) {
  TestBoard board;
  board.SetSetting("clockStart", "12-22-2026 03:59:53");
  board.SetEventTime("04:00");
  InstallDoor(board, "door6", "trap '' HUP\necho $$ > door6.pid\nwhile :; do sleep 1; done");
  board.StartNode({"NODE1"});
  TestCaller caller(board.Port());
  ASSERT_TRUE(SignUp(caller));
  ASSERT_TRUE(EnterDoorMenu(caller));
  Choose(caller, "6");
  ASSERT_TRUE(caller.WaitFor("System Going Down For Daily Event!", 15000));
  EXPECT_TRUE(caller.WaitClosed());
  EXPECT_TRUE(ProcessGone(std::stoi(board.Read("door6.pid"))));
  EXPECT_TRUE(LogShows(board, "node1.log", "[!] Ended Program [door6]: The Daily Event Is Due"));
  EXPECT_TRUE(LogShows(board, "node1.log", "[>>>] System Going Down For Daily Event! [<<<]"));
}

}  // namespace
}  // namespace tolvan::test

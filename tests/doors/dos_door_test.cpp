#include "doors/dos_door.h"

#include <gtest/gtest.h>

#include "harness/test_node.h"

namespace tolvan::test {
namespace {

DosBoxRun DoorRun(const std::string& command, bool fossil, const std::string& programs = "/p/dos") {
  DosBoxRun run;
  run.doorFolder = "/b/doors/game";
  run.dropFolder = "/b/node1/dos";
  run.programsFolder = programs;
  run.command = command;
  run.fossil = fossil;
  run.port = 4321;
  return run;
}

std::string Autoexec(const std::string& config) {
  return config.substr(config.find("[autoexec]\n") + 11);
}

// The command is CALLed, so that a batch file comes back to the drain step and the exit; the
// driver comes first when the door wants it; the interpreting core always.
TEST(DosDoor, TheConfigurationRunsTheDoorBetweenTheDriverAndTheDrain) {
  const std::string config = DosBoxConfig(DoorRun("START.BAT /N1", true));
  EXPECT_NE(config.find("[cpu]\ncore=normal\ncycles=3000\n"), std::string::npos);
  EXPECT_NE(config.find("serial1=nullmodem server:127.0.0.1 port:4321 transparent:1\n"),
            std::string::npos);
  EXPECT_EQ(Autoexec(config),
            "mount c \"/b/doors/game\"\nmount d \"/b/node1/dos\"\nmount e \"/p/dos\"\n"
            "e:\\FOSSIL.COM\nc:\ncall START.BAT /N1\ne:\\COMDRAIN.COM\nexit\n");
  EXPECT_EQ(Autoexec(DosBoxConfig(DoorRun("GAME.EXE", false))),
            "mount c \"/b/doors/game\"\nmount d \"/b/node1/dos\"\nmount e \"/p/dos\"\n"
            "c:\ncall GAME.EXE\ne:\\COMDRAIN.COM\nexit\n");
  // Without the board's programs (no nasm at the build) the door still runs.
  EXPECT_EQ(Autoexec(DosBoxConfig(DoorRun("GAME.EXE", true, ""))),
            "mount c \"/b/doors/game\"\nmount d \"/b/node1/dos\"\nc:\ncall GAME.EXE\nexit\n");
  for (const char* command : {"", "GAME\"", "GAME\nexit", "GAME\r"})
    EXPECT_EQ(DosBoxConfig(DoorRun(command, true)), "") << command;
}

TEST(DosDoor, TheProgramIsLookedForInTheDoorsFolder) {
  TempDir dir;
  dir.Write("game/start.bat", "");
  dir.Write("game/GAME.EXE", "");
  EXPECT_TRUE(DosProgramPresent(dir.path() + "/game", "START.BAT 1"));
  EXPECT_TRUE(DosProgramPresent(dir.path() + "/game", "start"));
  EXPECT_TRUE(DosProgramPresent(dir.path() + "/game", "game /N"));
  EXPECT_FALSE(DosProgramPresent(dir.path() + "/game", "SETUP.EXE"));
  EXPECT_FALSE(DosProgramPresent(dir.path() + "/game", "..\\game\\GAME.EXE"));
}

}  // namespace
}  // namespace tolvan::test

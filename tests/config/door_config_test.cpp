#include "config/door_config.h"

#include <gtest/gtest.h>

#include "os/files.h"

namespace tolvan::test {
namespace {

TEST(DoorConfig, ReadsEachDoorAndReportsWhatItCannotUse) {
  const DoorConfig config = ParseDoorConfig(
      "# the doors\n"
      "[1]\n"
      "name = Guess The Number   # a comment\n"
      "command = door1\n"
      "[game]\r\n"
      "kind = dos\r\n"
      "command = START.BAT\r\n"
      "folder = doors/game\r\n"
      "dropFile = DOOR.SYS\r\n"
      "maxNodes = 2\r\n"
      "minLevel = 20\r\n"
      "chargeMinutes = No\r\n"
      "kind = windows\n"
      "maxNodes = -1\n"
      "colour = red\n");
  ASSERT_EQ(config.doors.size(), 2u);
  const DoorEntry& guess = config.doors.at("1");
  EXPECT_EQ(guess.title, "Guess The Number");
  EXPECT_EQ(guess.kind, DoorKind::Stdio);
  EXPECT_EQ(guess.dropFile, "door.sys");
  EXPECT_EQ(guess.maxNodes, 0);
  EXPECT_TRUE(guess.chargeMinutes);
  const DoorEntry& game = config.doors.at("GAME");
  EXPECT_EQ(game.kind, DoorKind::Dos);
  EXPECT_EQ(game.command, "START.BAT");
  EXPECT_EQ(game.folder, "doors/game");
  EXPECT_EQ(game.dropFile, "DOOR.SYS");
  EXPECT_EQ(game.maxNodes, 2);  // the bad value later on keeps the good one
  EXPECT_EQ(game.minLevel, 20);
  EXPECT_FALSE(game.chargeMinutes);
  EXPECT_EQ(config.problems,
            "doors.cnf line 13: bad kind\ndoors.cnf line 14: bad maxNodes\n"
            "doors.cnf line 15: bad colour\n");
  // A door the file does not name runs from bin/ as before.
  const DoorEntry seven = FindDoor(config, "7");
  EXPECT_EQ(seven.command, "door7");
  EXPECT_EQ(seven.kind, DoorKind::Stdio);
  EXPECT_EQ(FindDoor(config, "game").folder, "doors/game");
}

TEST(DoorConfig, TheDemoBoardsDoors) {
  const DoorConfig config =
      ParseDoorConfig(ReadFile(std::string(TOLVAN_SOURCE_DIR) + "/board/doors.cnf"));
  EXPECT_EQ(config.problems, "");
  ASSERT_EQ(config.doors.size(), 2u);
  EXPECT_EQ(config.doors.at("2").dropFile, "DOOR32.SYS");
  EXPECT_EQ(config.doors.at("2").maxNodes, 1);
}

}  // namespace
}  // namespace tolvan::test

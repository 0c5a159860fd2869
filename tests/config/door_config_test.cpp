/*
 * Checks how the text of doors.cnf becomes a table of doors and how a door is then looked up in
 * it. ParseDoorConfig collects its complaints in one string and marks a faulty door as left out
 * instead of giving up, so the tests compare both that string and the doors around the mistake.
 * The last test reads the demo board's own file.
 */
#include "config/door_config.h"

#include <gtest/gtest.h>

#include "os/files.h"

namespace tolvan::test {
namespace {

TEST(DoorConfig, ReadsEachDoorAndReportsWhatItCannotUse) {
  // The text mixes both kinds of line end and gives each door different keys, so that the keys a
  // door lacks show their defaults.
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
      "fossil = No\r\n"
      "[far]\n"
      "kind = rlogin\n"
      "host = doors.example.org\n"
      "port = 2513\n"
      "serverUser = [tolvan]{alias}\n");
  EXPECT_EQ(config.problems, "");
  ASSERT_EQ(config.doors.size(), 3u);
  // Doors are stored under their names in capitals: [game] is found as GAME.
  const DoorEntry& guess = config.doors.at("1");
  // The comment after the value and the blanks before it are cut off.
  EXPECT_EQ(guess.title, "Guess The Number");
  EXPECT_EQ(guess.kind, DoorKind::Stdio);
  // Door 1 sets no drop file, node limit or charging, so these are the defaults. The small letters
  // matter: door.sys and DOOR.SYS are kept as two different values.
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
  EXPECT_FALSE(game.fossil);
  EXPECT_FALSE(game.leftOut);
  const DoorEntry& far = config.doors.at("FAR");
  EXPECT_EQ(far.kind, DoorKind::Rlogin);
  EXPECT_EQ(far.host, "doors.example.org");
  EXPECT_EQ(far.port, 2513);
  EXPECT_EQ(far.clientUser, "{alias}");
  // The bracket that opens this value does not start a new door, since the line begins with a key.
  EXPECT_EQ(far.serverUser, "[tolvan]{alias}");
  // A door the file does not name runs from bin/ as before.
  const DoorEntry seven = FindDoor(config, "7");
  EXPECT_EQ(seven.command, "door7");
  EXPECT_EQ(seven.kind, DoorKind::Stdio);
  // The lookup takes the name in any letter case.
  EXPECT_EQ(FindDoor(config, "game").folder, "doors/game");
}

// A mistake names the file, the line and the key, and leaves that door out; the other doors
// of the file are as they were.
TEST(DoorConfig, AMistakeLeavesItsDoorOut) {
  // Values go by exact spelling: "dos" is a kind but "DOS" is not, Yes needs its capital, and
  // Door.Sys is neither of the two spellings of that file. Port 70000 is above 65535, the highest
  // there is.
  const struct {
    const char* line;
    const char* problem;
  } cases[] = {
      {"kind = DOS", "doors.cnf line 4: bad kind \"DOS\" in [B]: the door is left out\n"},
      {"kind = windows", "doors.cnf line 4: bad kind \"windows\" in [B]: the door is left out\n"},
      {"dropFile = Door.Sys",
       "doors.cnf line 4: bad dropFile \"Door.Sys\" in [B]: the door is left out\n"},
      {"dropFile = chain.txt",
       "doors.cnf line 4: bad dropFile \"chain.txt\" in [B]: the door is left out\n"},
      {"colour = red", "doors.cnf line 4: unknown key colour in [B]: the door is left out\n"},
      {"maxNodes = -1", "doors.cnf line 4: bad maxNodes \"-1\" in [B]: the door is left out\n"},
      {"fossil = yes", "doors.cnf line 4: bad fossil \"yes\" in [B]: the door is left out\n"},
      {"port = 70000", "doors.cnf line 4: bad port \"70000\" in [B]: the door is left out\n"},
  };
  for (const auto& c : cases) {
    const DoorConfig config =
        ParseDoorConfig("[a]\ncommand = doorA\n[b]\n" + std::string(c.line) + "\n[c]\n");
    // The whole string is compared, so a second report for the same mistake would fail.
    EXPECT_EQ(config.problems, c.problem) << c.line;
    EXPECT_TRUE(FindDoor(config, "b").leftOut) << c.line;
    EXPECT_FALSE(FindDoor(config, "a").leftOut) << c.line;
    EXPECT_FALSE(FindDoor(config, "c").leftOut) << c.line;
  }
  // A line before the first door has no door to leave out.
  EXPECT_EQ(ParseDoorConfig("kind = dos\n").problems,
            "doors.cnf line 1: not a [door] or a key = value line\n");
  // The drop files by their names: the other files in any letter case.
  EXPECT_EQ(ParseDoorConfig("[a]\ndropFile = door32.sys\ndropFile = DORINFO1.DEF\n"
                            "dropFile = DOOR.SYS\ndropFile = door.sys\n")
                .problems,
            "");
}

TEST(DoorConfig, TheDemoBoardsDoors) {
  // This reads the real file in the source tree: a door added to it or renamed there means a
  // change to the numbers and names below.
  const DoorConfig config =
      ParseDoorConfig(ReadFile(std::string(TOLVAN_SOURCE_DIR) + "/board/doors.cnf"));
  EXPECT_EQ(config.problems, "");
  ASSERT_EQ(config.doors.size(), 4u);
  EXPECT_EQ(config.doors.at("2").dropFile, "DOOR32.SYS");
  EXPECT_EQ(config.doors.at("2").maxNodes, 1);
  EXPECT_FALSE(config.doors.at("D1").fossil);
  EXPECT_TRUE(config.doors.at("D2").fossil);
}

}  // namespace
}  // namespace tolvan::test

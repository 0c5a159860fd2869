/*
 * Runs the main menu through the call's dispatcher, and the log-off question on its own, and
 * checks the text sent, the places entered and the flags left on the call. RunMenu puts the real
 * menu in the node's place table and gives the other three menus short handlers that note the
 * visit and go straight back. Caller, files and flags must be set before it, since it runs until
 * the scripted keys are used up. Tests with several cases build a node for each, because flags and
 * files stay with a node.
 */
#include "menu/main_menu.h"
#include "users/log_off.h"

#include <gtest/gtest.h>

#include "harness/key_script.h"
#include "harness/test_node.h"
#include "node/dispatcher.h"

namespace tolvan::test {
namespace {

// Runs the menu under the call's dispatcher until the keys run out; returns the places
// other than the main menu that were entered.
std::vector<Place> RunMenu(TestNode& t, std::vector<std::string> keys) {
  std::vector<Place> entered;
  t.node.places[Place::MainMenu] = MainMenu;
  for (Place p : {Place::InformationMenu, Place::FileMenu, Place::MessageMenu})
    t.node.places[p] = [&entered, p](Node&) {
      entered.push_back(p);
      // Going back to the main menu keeps the run alive, so keys behind the visit are still read
      // there.
      throw Enter{Place::MainMenu};
    };
  Script(t, std::move(keys));
  // The menu loops without an end of its own. Running out of keys at a wait is the normal way out,
  // and any other ending fails the test.
  EXPECT_THROW(RunCall(t.node, Place::MainMenu), OutOfKeys);
  return entered;
}

// The level is text, as in the user record. Level "99" opens the star command, and "50" is an
// ordinary caller.
void LoadCaller(TestNode& t, const std::string& level) {
  t.node.user.userName = "Ann Caller";
  t.node.user.securityLevel = level;
  t.node.user.ibmGraphics = "Yes";
  t.node.call.userLoaded = true;
}

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadCaller(t, "50"); }
  TestNode t;
};

// What the sent text holds where the menu's prompt stands. Echoed words are looked for directly
// behind it, so the same word elsewhere on a screen does not count.
constexpr const char* kPrompt = "[special 17]";

struct KeyCase {
  // The command comes first, then an answer if it waits for one: s needs a key to leave its
  // screen, and g needs n, or the call would end before the keys do.
  std::vector<std::string> keys;
  const char* word;
};

TEST_F(MainMenuTest, EveryCommandEchoesItsWordInEitherCase) {
  const KeyCase cases[] = {
      {{"?"}, "Menu"},          {{"s", " "}, "System Stats"}, {{"D"}, "Defaults"},
      {{"l"}, "List Callers"},  {{"W"}, "Who's Online"},      {{"g", "n"}, "GoodBye"},
      {{"c"}, "Chat"},          {{"M"}, "Message"},           {{"e"}, "Email"},
      {{"N"}, "Note To SysOp"}, {{"f"}, "File Area"},         {{"B"}, "BBS List"},
      {{"a"}, "Auto Message"},  {{"U"}, "User List"},         {{"i"}, "Information"},
      {{"O"}, "Online Doors"},  {{"p"}, "Bulletin Area"},
  };
  for (const KeyCase& c : cases) {
    TestNode fresh;
    LoadCaller(fresh, "50");
    RunMenu(fresh, c.keys);
    EXPECT_NE(fresh.Sent().find(kPrompt + std::string(c.word) + "\r\n"), std::string::npos)
        << c.word;
  }
}

TEST_F(MainMenuTest, YourStatsEchoesItsWord) {
  RunMenu(t, {"y", " ", " "});
  EXPECT_NE(t.Sent().find(std::string(kPrompt) + "Your Stats\r\n"), std::string::npos);
}

TEST_F(MainMenuTest, UnknownKeyOrStarBelowLevel99GetsOnlyAnEmptyLine) {
  for (const char* key : {"*", "x", "7"}) {
    TestNode fresh;
    LoadCaller(fresh, "50");
    RunMenu(fresh, {key});
    // The whole text is compared. The first line end and prompt open the menu, the next line end
    // answers the key, and the last pair is the menu starting again, so no word was echoed.
    EXPECT_EQ(fresh.Sent(), std::string("\r\n") + kPrompt + "\r\n\r\n" + kPrompt) << key;
  }
}

TEST_F(MainMenuTest, StarAtLevel99EchoesSysopMenu) {
  // Replaces the level 50 that SetUp gave this caller.
  LoadCaller(t, "99");
  RunMenu(t, {"*"});
  EXPECT_NE(t.Sent().find(std::string(kPrompt) + "SysOp Menu\r\n"), std::string::npos);
}

TEST_F(MainMenuTest, QuestionMarkShowsTheAnsiMenuScreenThenThePromptWithoutPause) {
  // Both forms of the screen exist, so the test shows that ANSI selects the .ANS file and leaves
  // the other unsent.
  t.dir.Write("TEXT/MAINMENU.ANS", "<main menu screen>");
  t.dir.Write("TEXT/MAINMENU.ASC", "<plain menu screen>");
  t.node.call.ansi = true;
  RunMenu(t, {"?"});
  std::string sent = t.Sent();
  size_t screen = sent.find("<main menu screen>");
  ASSERT_NE(screen, std::string::npos);
  // The search starts at the screen because an earlier prompt, the one where "?" was typed, stands
  // before it.
  std::string after = sent.substr(screen);
  size_t prompt = after.find(kPrompt);
  ASSERT_NE(prompt, std::string::npos);
  // If the first and last line end found in this piece are at the same position, there is no
  // second one.
  std::string between = after.substr(0, prompt);
  EXPECT_EQ(between.find("[special 10]"), std::string::npos);  // no pause prompt
  // Only the menu's own empty line before the prompt, not the one that ends a command.
  EXPECT_EQ(between.find("\r\n"), between.rfind("\r\n"));
  EXPECT_EQ(sent.find("<plain menu screen>"), std::string::npos);
}

TEST_F(MainMenuTest, DefaultsEntersTheInformationMenu) {
  EXPECT_EQ(RunMenu(t, {"d"}), std::vector<Place>{Place::InformationMenu});
}

TEST_F(MainMenuTest, MenuClearsTheOtherMenusFlags) {
  // Log-off picks its way back from these flags. If the main menu left inFileMenu set, "No" would
  // enter the file menu and RunMenu would report it.
  t.node.call.inFileMenu = true;
  t.node.call.inMessageMenu = true;
  t.node.call.inAutoMsgMenu = true;
  // "No" at the log-off question goes back to the main menu, not to the file menu.
  EXPECT_TRUE(RunMenu(t, {"g", "n"}).empty());
  EXPECT_TRUE(t.node.call.inMainMenu);
  EXPECT_FALSE(t.node.call.inFileMenu || t.node.call.inMessageMenu || t.node.call.inAutoMsgMenu);
  EXPECT_EQ(t.node.call.activity, "Main Menu");
}

TEST_F(MainMenuTest, LogOffNoReturnsToTheMenuItCameFrom) {
  struct Case {
    bool fileMenu, messageMenu;
    Place expected;
  };
  for (Case c : {Case{true, false, Place::FileMenu}, Case{false, true, Place::MessageMenu},
                 Case{false, false, Place::MainMenu}}) {
    TestNode fresh;
    fresh.node.call.inFileMenu = c.fileMenu;
    fresh.node.call.inMessageMenu = c.messageMenu;
    Script(fresh, {"x", "N"});  // other keys are ignored
    try {
      LogOff(fresh.node);
      // "No" leaves LogOff by throwing the place to go to, so a plain return is a failure.
      ADD_FAILURE() << "LogOff returned";
    } catch (const Enter& e) {
      EXPECT_EQ(e.place, c.expected);
    }
    // The x leaves no trace: neither an echo nor a second question.
    EXPECT_EQ(fresh.Sent(), "\r\nAre You Sure? [Y/n] No\r\n");
  }
}

TEST_F(MainMenuTest, LogOffYesOrEnterShowsTheLogoffScreenAndEndsTheCall) {
  for (const char* key : {"y", "Y", "\r"}) {
    TestNode fresh;
    // The call has no ANSI set, so the .ASC form of the screen is used.
    fresh.dir.Write("TEXT/LOGOFF.ASC", "<logoff screen>");
    Script(fresh, {key});
    EXPECT_THROW(LogOff(fresh.node), CallOver) << key;
    std::string sent = fresh.Sent();
    size_t yes = sent.find("Yes\r\n");
    size_t screen = sent.find("<logoff screen>");
    size_t click = sent.find("\r\n               [ Tolvan BBS System - Version 1.3 - Click! ]\r\n");
    ASSERT_NE(yes, std::string::npos) << key;
    // A missing text is found at npos, the largest value, which would pass this comparison. The
    // checks for npos that follow rule that out.
    EXPECT_LT(yes, screen);
    EXPECT_NE(screen, std::string::npos);
    EXPECT_LT(screen, click);
    EXPECT_NE(click, std::string::npos);
  }
}

}  // namespace
}  // namespace tolvan::test

#include "users/new_user.h"

#include <gtest/gtest.h>

#include "data/password.h"
#include "data/status_file.h"
#include "harness/key_script.h"
#include "harness/test_node.h"
#include "logon/logon.h"
#include "node/dispatcher.h"
#include "os/files.h"
#include "users/application_questions.h"
#include "users/info_editor.h"
#include "users/user_files.h"

namespace tolvan::test {
namespace {

struct Reached {
  Place place;
};

constexpr const char* kPause = " ";

void Prepare(TestNode& t) {
  Node& n = t.node;
  n.call.online = true;
  n.call.connectSpeed = "2400";
  n.hooks.saveExtension = SaveExtension;
  n.places[Place::LogonPrompt] = LogonPrompt;
  n.places[Place::NewUser] = NewUserApplication;
  n.places[Place::InformationMenu] = InformationMenu;
  n.places[Place::CompleteLogon] = CompleteLogon;
  n.places[Place::RestOfLogon] = RestOfLogon;
  n.places[Place::MainMenu] = [](Node&) -> void { throw Reached{Place::MainMenu}; };
}

// The answers from the name prompt to the information menu's Q.
std::vector<std::string> Application(const std::string& name) {
  return {name + "\r",  kPause,     "y",  kPause,     "Real Name\r",
          "5551234567", "y",        "a",  "Amiga\r",  "1 Road\r",
          "Town, St\r", "12345\r",  "\r", "1-1-70\r", "A Friend\r",
          "\r",         "SECRET\r", "y",  "n",        "q"};
}

TEST(NewUserApplication, FirstCallerBecomesUserOne) {
  TestNode t;
  Prepare(t);
  std::vector<std::string> keys = Application("new guy");
  // The user number, FEEDBACK, LOGON, "Your Status", statistics, its key, auto-message.
  keys.insert(keys.end(), {kPause, kPause, kPause, kPause, kPause, kPause, kPause});
  Script(t, keys);
  EXPECT_THROW(RunCall(t.node, Place::LogonPrompt), Reached);
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("No Job?"), std::string::npos);
  EXPECT_NE(sent.find("Your User Number Is [ 1]  Press Any Key..."), std::string::npos);
  const std::string record = t.dir.Read("user/1.dat");
  EXPECT_EQ(record.find("SECRET"), std::string::npos);
  const std::string hash = t.node.user.password;
  EXPECT_TRUE(PasswordMatches(hash, "SECRET"));
  EXPECT_EQ(record,
            CrLfLines({"New Guy", "Real Name", "[555]123/4567", "80", "Amiga", "1 Road", "Town, St",
                       "12345", "UnEmployed", "1-1-70", "A Friend", "N/A", hash, "50", "No"}));
  EXPECT_EQ(t.dir.Read("user/user.lst"), "New Guy\r\n 1 \r\n");
  EXPECT_TRUE(FileExists(t.dir.path() + "/user/1.ext"));
  StatusFile status = ReadStatusFile(t.node);
  EXPECT_EQ(status.totalUsers, " 1");
  EXPECT_EQ(status.totalCallers, " 1");
  EXPECT_EQ(t.node.call.logonPassword, "SECRET");
  EXPECT_TRUE(t.node.call.userLoaded);
  EXPECT_EQ(t.node.call.securityLevel, 50);
}

// Carrier loss at the password question: the call ends and the board is as it was.
TEST(NewUserApplication, LeavingBeforeQuitCreatesNoFiles) {
  TestNode t;
  Prepare(t);
  std::vector<std::string> keys = Application("new guy");
  keys.resize(keys.size() - 4);  // up to the password
  Script(t, keys);
  auto script = t.line.onIdle;
  t.line.onIdle = [&t, script] {
    try {
      script();
    } catch (const OutOfKeys&) {
      t.line.carrier = false;
    }
  };
  EXPECT_THROW(RunCall(t.node, Place::LogonPrompt), CallOver);
  EXPECT_TRUE(ListFiles(t.dir.path() + "/user").empty());
  EXPECT_FALSE(FileExists(StatusFilePath(t.node)));
}

TEST(NewUserApplication, NameTakenMeanwhileGoesBackToThePrompt) {
  TestNode t;
  Prepare(t);
  std::vector<std::string> keys = Application("new guy");
  keys.push_back(kPause);  // the message stays up until the caller has read it
  Script(t, keys);
  // Another node lists the same name while this caller reviews the form.
  auto script = t.line.onIdle;
  t.line.onIdle = [&t, script] {
    if (t.line.sent.ends_with("[Your Selection]: ")) {
      t.dir.Write("user/user.lst", "New Guy\r\n 1 \r\n");
      t.dir.Write("data/status.dat", "New Guy/11:00:00\r\n 0\r\n 1\r\n 1\r\n12-22-2026\r\n");
    }
    script();
  };
  EXPECT_THROW(RunCall(t.node, Place::LogonPrompt), OutOfKeys);
  EXPECT_NE(t.Sent().find("Another Caller Has Just Taken That Name!"), std::string::npos);
  EXPECT_EQ(t.node.call.activity, "User Login");
  EXPECT_EQ(t.dir.Read("user/user.lst"), "New Guy\r\n 1 \r\n");
  EXPECT_EQ(ReadStatusFile(t.node).totalUsers, " 1");
  EXPECT_FALSE(FileExists(t.dir.path() + "/user/0.dat"));
}

// The record cannot be written (a directory stands in its place): the message, back to the
// prompt, and neither the name nor the number is given out, since the record is written first.
TEST(NewUserApplication, UnwritableRecordGoesBackToThePromptAndListsNothing) {
  TestNode t;
  Prepare(t);
  t.dir.Write("user/1.dat/in-the-way", "");
  std::vector<std::string> keys = Application("new guy");
  keys.push_back(kPause);
  Script(t, keys);
  EXPECT_THROW(RunCall(t.node, Place::LogonPrompt), OutOfKeys);
  const std::string sent = t.Sent();
  // The pause prompt (special text 10) comes between the message and the log-on prompt,
  // whose ANSI form would clear it at once.
  const size_t message =
      sent.find("Writing Your DataSorry, No More Space For NewUsers!\r\n[special 10]");
  ASSERT_NE(message, std::string::npos);
  EXPECT_NE(sent.find("/- Enter", message), std::string::npos);
  EXPECT_EQ(t.node.call.activity, "User Login");
  EXPECT_FALSE(FileExists(t.dir.path() + "/user/user.lst"));
  EXPECT_EQ(ReadStatusFile(t.node).totalUsers, " 0");
  EXPECT_FALSE(FileExists(t.dir.path() + "/user/1.ext"));
  EXPECT_FALSE(t.node.call.userLoaded);
}

TEST(AskPhone, OnlyDigitsCountAndBackspaceTakesSeparatorsWithIt) {
  TestNode t;
  // Backspace before any digit, letters, a backspace over "3]", a "No", then the real one.
  Script(t, {"\b", "1", "2", "a", "3", "\b", "9", "4", "5", "6", "x", "7", "8", "9", "0", "n",
             "5551234567", "Y"});
  AskPhone(t.node);
  EXPECT_EQ(t.node.user.phone, "[555]123/4567");
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("[129]456/7890? [y/N] No"), std::string::npos);
  EXPECT_NE(sent.find("[123]\b\b9]456/7890\r\n"), std::string::npos);
}

class InformationMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prepare(t);
    t.node.user = {
        "Ann Lee", "Real Ann", "[555]123/4567", "40",  "Amiga", "1 Road", "Town, St", "12345",
        "Baker",   "1-1-70",   "A Friend",      "N/A", "",      "50",     "No"};
    t.node.user.password = HashPassword(t.node.settings, "OLD");
    t.node.call.userNumber = 3;
    t.node.call.userLoaded = true;
  }
  void RunMenu(std::vector<std::string> keys) {
    Script(t, std::move(keys));
    EXPECT_THROW(RunCall(t.node, Place::InformationMenu), Reached);
  }
  TestNode t;
};

TEST_F(InformationMenuTest, ChangesAreKeptAndSaved) {
  // Screen width: X keeps 40. Password: N to the question still keeps the new one.
  // Occupation: Enter stores "UnEmployed".
  RunMenu({"3", "x", "c", "NEWPW\r", "n", "8", "\r", "q"});
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("Change Screenwidth"), std::string::npos);
  EXPECT_NE(sent.find("[Your Selection]: Quit"), std::string::npos);
  EXPECT_NE(sent.find("Writing Your Data...Finished!"), std::string::npos);
  EXPECT_EQ(sent.find("OLD"), std::string::npos);
  auto saved = ReadUserRecord(t.node, 3);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->screenSize, "40");
  EXPECT_EQ(saved->occupation, "UnEmployed");
  EXPECT_TRUE(PasswordMatches(saved->password, "NEWPW"));
  EXPECT_FALSE(t.node.call.fromInfoMenu);
}

TEST_F(InformationMenuTest, AnsiCallersGetTheEditor) {
  t.node.call.ansi = true;
  // Real name emptied (kept), screen size 12 (becomes 80), IBM "Maybe" (becomes Yes),
  // a new password, then Q.
  const std::string wipe(12, '\b');
  RunMenu({"1", wipe + "\r", "3", "\b\b12\r", "d", "\b\b\bmaybe\r", "C", "NEWPW\r", "z", "q"});
  auto saved = ReadUserRecord(t.node, 3);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->realName, "Real Ann");
  EXPECT_EQ(saved->screenSize, "80");
  EXPECT_EQ(saved->ibmGraphics, "Yes");
  EXPECT_TRUE(t.node.call.graphicsAllowed);
  EXPECT_TRUE(PasswordMatches(saved->password, "NEWPW"));
  const std::string sent = t.Sent();
  EXPECT_NE(sent.find("Tolvan Info Editor"), std::string::npos);
  EXPECT_EQ(sent.find("NEWPW"), std::string::npos);
  EXPECT_EQ(sent.find("$argon2"), std::string::npos);
}

}  // namespace
}  // namespace tolvan::test

// tolvan-admin's commands on a copy of the demo board: finding users, the checks on levels,
// passwords and file names, the refusal to change a user who is online, and add-file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "admin/accounts.h"
#include "admin/add_file.h"
#include "admin/add_user.h"
#include "admin/admin_args.h"
#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "admin/new_password.h"
#include "admin/setup_command.h"
#include "admin/user_commands.h"
#include "data/bbs_list_file.h"
#include "data/extension_file.h"
#include "data/file_areas.h"
#include "data/file_list.h"
#include "data/password.h"
#include "data/user_accounts.h"
#include "data/user_files.h"
#include "harness/test_node.h"
#include "os/files.h"
#include "text/utf8_text.h"

namespace admin {
namespace {

using tolvan::test::TempDir;

// Runs a command and reduces its outcome to a status the tests can compare: the status carried by
// a thrown AdminError, or kDone on a normal return. An exception of another type isn't caught
// here, so it reaches gtest and fails the test.
int StatusOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const AdminError& e) {
    return e.status;
  }
  return kDone;
}

// Gives each test its own copy of the demo board with three users, since gtest builds a new
// fixture object per test. Users get numbers 1 to 3, which is why tests that create an account
// expect number 4.
class AdminTest : public ::testing::Test {
 protected:
  AdminTest() {
    std::filesystem::copy(TOLVAN_SOURCE_DIR "/board", dir.path(),
                          std::filesystem::copy_options::recursive);
    AddUser(1, "Sysop", "99");
    AddUser(2, "Jane Doe", "50");
    AddUser(3, "Jöns Ek", "20");
  }
  // Writes the user's record file and rewrites the whole user list, so the two agree after each
  // call. Inside tests this member hides the free function of the same name, which therefore has
  // to be called as admin::AddUser.
  void AddUser(int number, const std::string& utf8Name, const std::string& level) {
    const std::string name = tolvan::Utf8ToCp437(utf8Name);
    std::string record = name + "\r\n";
    for (int i = 2; i <= 15; ++i)
      record += (i == 13 ? "OLDPASS" : i == 14 ? level : "x") + std::string("\r\n");
    dir.Write("user/" + std::to_string(number) + ".dat", record);
    // A list entry is two lines, the name and then the number with a blank on each side, as in " 2
    // ".
    list += name + "\r\n " + std::to_string(number) + " \r\n";
    dir.Write("user/user.lst", list);
  }
  // Leaves the options at their defaults, so a test sets just the ones it is about on the returned
  // value.
  AdminArgs Args(const std::string& command, std::vector<std::string> operands) {
    AdminArgs args;
    args.command = command;
    args.operands = std::move(operands);
    return args;
  }

  TempDir dir;
  // The text of user.lst so far, in the board's character set. It grows with each AddUser and is
  // written out in full each time.
  std::string list;
  std::ostringstream out;
};

TEST_F(AdminTest, UsersAreFoundByNumberOrNameInAnyLetterCase) {
  AdminBoard board(dir.path());
  EXPECT_EQ(FindAccount(board, "2").userName, "Jane Doe");
  EXPECT_EQ(FindAccount(board, "Jane Doe").number, 2);
  EXPECT_EQ(FindAccount(board, "JANE DOE").number, 2);
  EXPECT_EQ(FindAccount(board, "Jöns Ek").number, 3);  // typed in UTF-8, stored in CP437
  EXPECT_EQ(Named(FindAccount(board, "3")), "Jöns Ek (#3)");
  // 4 is the first number not in use. "../1" must not be taken as a path, although user/1.dat
  // exists.
  for (const char* nobody : {"4", "0", "Nobody", "../1"})
    EXPECT_EQ(StatusOf([&] { FindAccount(board, nobody); }), kFailed) << nobody;
}

TEST_F(AdminTest, LevelsAndPasswordsAreCheckedBeforeAnythingIsWritten) {
  for (const char* good : {"1", "50", "99"}) EXPECT_EQ(ParseLevel(good), std::stoi(good));
  // Besides values outside 1 to 99, this covers text a lenient number parser would accept in part,
  // such as " 5", "5.5" and "1e1".
  for (const char* bad : {"0", "100", "-5", "5.5", "", " 5", "1e1", "abc"})
    EXPECT_EQ(StatusOf([&] { ParseLevel(bad); }), kFailed) << bad;
  EXPECT_EQ(CheckedPassword("new pass 9"), "NEW PASS 9");
  // The refused passwords are an empty one, one of 22 characters, one with a control character and
  // one with bytes outside ASCII.
  for (const std::string& bad :
       {std::string(), std::string(22, 'A'), std::string("tab\there"), std::string("caf\xc3\xa9")})
    EXPECT_EQ(StatusOf([&] { CheckedPassword(bad); }), kFailed) << bad;

  AdminBoard board(dir.path());
  // The record is compared byte for byte after both refusals, so a partial write would show. A
  // level out of range is kFailed, while a missing operand is kUsage.
  const std::string before = dir.Read("user/2.dat");
  EXPECT_EQ(StatusOf([&] { SetLevel(board, Args("level", {"2", "100"}), out); }), kFailed);
  EXPECT_EQ(StatusOf([&] { SetLevel(board, Args("level", {"2"}), out); }), kUsage);
  EXPECT_EQ(dir.Read("user/2.dat"), before);
  SetLevel(board, Args("level", {"jane doe", "80"}), out);
  EXPECT_EQ(tolvan::ReadUserRecord(board.Files(), 2)->securityLevel, "80");
  // Stamped as every log of the board's own: ISO 8601.
  EXPECT_TRUE(std::regex_search(dir.Read("admin.log"),
                                std::regex("(^|\n)\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d Level "
                                           "Of Jane Doe \\(#2\\) Set From 50 To 80\r\n")))
      << dir.Read("admin.log");
}

TEST_F(AdminTest, APasswordFromAFileIsStoredAsTheNodesHash) {
  AdminBoard board(dir.path());
  AdminArgs args = Args("password", {"2"});
  // The password comes from the first line alone: the match below against "BRAND NEW" holds only
  // if the line end and the second line are left out and the letters are raised to capitals.
  args.passwordFile = dir.Write("pw.txt", "brand new\r\nsecond line\r\n");
  SetPassword(board, args, out);
  const std::string stored = tolvan::ReadUserRecord(board.Files(), 2)->password;
  EXPECT_TRUE(tolvan::IsPasswordHash(stored));
  EXPECT_TRUE(tolvan::PasswordMatches(stored, "BRAND NEW"));
  EXPECT_FALSE(tolvan::PasswordMatches(stored, "OLDPASS"));
  EXPECT_EQ(dir.Read("admin.log").find("BRAND"), std::string::npos);
  // With an unreadable password file the command must fail before it touches the record, so the
  // stored hash is the same string afterwards.
  args.passwordFile = dir.path() + "/missing.txt";
  EXPECT_EQ(StatusOf([&] { SetPassword(board, args, out); }), kFailed);
  EXPECT_EQ(tolvan::ReadUserRecord(board.Files(), 2)->password, stored);
}

TEST_F(AdminTest, AUserOnlineIsRefusedUnlessForced) {
  // This file puts Jane Doe on node 2: its first line names the caller, and the node number
  // expected in the output further down matches the one in the file name.
  dir.Write("node2.dat", "Jane Doe\r\n9600\r\nBergen\r\nCOM2\r\n");
  AdminBoard board(dir.path());
  const std::string before = dir.Read("user/2.dat");
  EXPECT_EQ(StatusOf([&] { SetLevel(board, Args("level", {"2", "70"}), out); }), kRefused);
  AdminArgs remove = Args("delete", {"Jane Doe"});
  // With yes set, the refusal expected next has to come from the user being online and not from an
  // unconfirmed delete.
  remove.yes = true;
  EXPECT_EQ(StatusOf([&] { DeleteUser(board, remove, out); }), kRefused);
  EXPECT_EQ(dir.Read("user/2.dat"), before);
  // A lock is no change the node writes back: it holds from the next log-on.
  SetLocked(board, Args("lock", {"2"}), true, out);
  EXPECT_NE(out.str().find("online on node 2"), std::string::npos);
  AdminArgs forced = Args("level", {"2", "70"});
  // The same level change that was refused above goes through once force is set, with the user
  // still online.
  forced.force = true;
  SetLevel(board, forced, out);
  EXPECT_EQ(tolvan::ReadUserRecord(board.Files(), 2)->securityLevel, "70");
}

TEST_F(AdminTest, AddFileListsAFileOfTheFolderOnceAndCreditsOnlyWhenAsked) {
  // The lengths matter further down: 1234 bytes become the size field " 1234", and the two bytes
  // of two.zip become the credited byte count.
  dir.Write("files/archives/tools.zip", std::string(1234, 'z'));
  dir.Write("files/archives/two.zip", "zz");
  dir.Write("files/archives/bad name.zip", "z");
  AdminBoard board(dir.path());
  const std::string listPath = dir.path() + "/data/archives.dat";
  // Compared after the whole table of refusals has run, so none of them may leave a trace in the
  // area's list.
  const std::string list = dir.Read("data/archives.dat");
  struct Refused {
    std::vector<std::string> operands;
    int status;
  } refused[] = {
      {{"9", "tools.zip", "Tools"}, kFailed},      // no such area
      {{"2", "missing.zip", "Tools"}, kFailed},    // not in the folder
      {{"1", "tools.zip", "Tools"}, kFailed},      // in another area's folder
      {{"2", "bad name.zip", "Tools"}, kFailed},   // no DOS name
      {{"2", "../../tolvan.cnf", "Up"}, kFailed},  // outside the folder
      {{"2", "readme.txt", "Again"}, kFailed},     // listed in area 1 already
      {{"2", "tools.zip", std::string(52, 'd')}, kFailed},
      {{"2", "tools.zip"}, kUsage},
  };
  // The second operand is used as the failure label, so each row needs at least two operands.
  for (const Refused& r : refused)
    EXPECT_EQ(StatusOf([&] { AddFile(board, Args("add-file", r.operands), out); }), r.status)
        << r.operands[1];
  EXPECT_EQ(dir.Read("data/archives.dat"), list);

  // Operands after the file name are joined with blanks to form the description, giving "Handy
  // |3Tools" with its colour code intact. The file name is stored in capitals.
  AddFile(board, Args("add-file", {"2", "tools.zip", "Handy", "|3Tools"}), out);
  std::optional<tolvan::FileList> after = tolvan::ReadFileList(board.Files(), listPath);
  ASSERT_TRUE(after);
  // A new record goes to the end of the list, so back() is the one just added.
  const tolvan::FileRecord& added = after->records.back();
  EXPECT_EQ(added.fileName, "TOOLS.ZIP");
  EXPECT_EQ(added.description, "Handy |3Tools");
  EXPECT_EQ(added.size, " 1234");
  EXPECT_EQ(added.uploader, "Sysop");
  EXPECT_FALSE(tolvan::ReadExtensionFile(board.Files(), 1));  // not credited
  // Adding the file again under its stored name fails, even though the first call gave it in small
  // letters.
  EXPECT_EQ(StatusOf([&] {
              AddFile(board, Args("add-file", {"2", "TOOLS.ZIP", "x"}), out);
            }),
            kFailed);

  // The credit goes to user 1, the Sysop named as uploader above. That user had no extension file
  // until now, so the counts start from this one file: 1 file and 2 bytes.
  AdminArgs credit = Args("add-file", {"2", "two.zip", "Two"});
  credit.credit = true;
  AddFile(board, credit, out);
  std::optional<tolvan::ExtensionFile> ext = tolvan::ReadExtensionFile(board.Files(), 1);
  ASSERT_TRUE(ext);
  EXPECT_EQ(ext->uploadFiles, 1);
  EXPECT_EQ(ext->uploadBytes, 2);
}

TEST_F(AdminTest, AddUserMakesAnAccountTheLogOnTakesAndRefusesWhatItCouldNot) {
  AdminBoard board(dir.path());
  AdminArgs args = Args("add-user", {"ola", "nordmann"});
  args.passwordFile = dir.Write("pw.txt", "fjord 7\n");
  args.level = "20";
  // Qualified because the fixture's own AddUser would otherwise be found first. The two operands
  // become one name with capital initials, and the account takes the next number after 3.
  admin::AddUser(board, args, out);
  const std::optional<tolvan::UserRecord> made = tolvan::ReadUserRecord(board.Files(), 4);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->userName, "Ola Nordmann");
  EXPECT_EQ(made->securityLevel, "20");
  EXPECT_TRUE(tolvan::PasswordMatches(made->password, "FJORD 7"));
  EXPECT_NE(dir.Read("user/user.lst").find("Ola Nordmann\r\n 4 \r\n"), std::string::npos);
  EXPECT_NE(dir.Read("admin.log").find("add-user: Ola Nordmann (#4), level 20"),
            std::string::npos);
  const std::string list = dir.Read("user/user.lst");
  struct Refused {
    std::vector<std::string> name;
    std::string level;
  };
  // Each row is refused for its own reason, such as Jane Doe in other letter case, a colour code,
  // 26 characters, a level above 99 or no name. The level is left empty except in the row that
  // tests it.
  for (const Refused& r : std::vector<Refused>{{{"JANE", "doe"}, ""},
                                               {{"Con"}, ""},
                                               {{"Pipe |1 Guy"}, ""},
                                               {{"A Name Far Too Long For It"}, ""},
                                               {{"Kim"}, "100"},
                                               {{}, ""}}) {
    AdminArgs bad = Args("add-user", r.name);
    // A password file known to work, so the password can't be what causes the refusal.
    bad.passwordFile = args.passwordFile;
    bad.level = r.level;
    EXPECT_NE(StatusOf([&] { admin::AddUser(board, bad, out); }), kDone) << r.level;
  }
  EXPECT_EQ(dir.Read("user/user.lst"), list);
  // 5 would be the next number, so a record written before the refusal would be found here.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/user/5.dat"));
}

TEST_F(AdminTest, SetupNamesTheDemoBoardKeepsTheSysopsOwnTextsAndRenamesItsOwnLater) {
  // Changed before setup runs, so setup finds a source text that differs from the demo board's and
  // has to keep it.
  dir.Write("TEXT/src/NEWS.txt", "  {white}Our own news\n");
  AdminBoard board(dir.path());
  AdminArgs args = Args("setup", {});
  args.bbsName = "Night Owl";
  args.sysopName = "ada quill";
  args.passwordFile = dir.Write("pw.txt", "anchor42\n");
  SetUpBoard(board, args, out);
  EXPECT_NE(out.str().find("Kept your own TEXT/src/NEWS.txt"), std::string::npos) << out.str();
  EXPECT_EQ(dir.Read("TEXT/src/NEWS.txt"), "  {white}Our own news\n");
  EXPECT_NE(dir.Read("TEXT/WELCOME.ANS").find("NIGHT OWL"), std::string::npos);
  const std::string settings = dir.Read("system.cnf");
  // The sysop's name gets capital initials, and the QWK id is the board name in capitals without
  // its blank.
  for (const char* line : {"bbsName = Night Owl\r\n", "sysopName = Ada Quill\r\n",
                           "qwkId = NIGHTOWL\r\n"})
    EXPECT_NE(settings.find(line), std::string::npos) << line;
  // Eleven characters are "Night Owl" and its line end, so the first line must hold the name and
  // nothing more.
  EXPECT_EQ(dir.Read("arealist.cnf").substr(0, 11), "Night Owl\r\n");
  EXPECT_NE(dir.Read("binkd.conf").find("sysname \"Night Owl\"\nlocation"), std::string::npos);
  // The demo users hold 1 to 3, so the sysop's new account is number 4.
  EXPECT_EQ(tolvan::ReadUserRecord(board.Files(), 4)->securityLevel, "99");

  // A caller's entry stays in the BBS list when the board is renamed; what setup wrote
  // before follows the new name.
  tolvan::AppendBbsEntry(board.Files(), {"555-0199", "OTHER", "Another Board"});
  // No password file this time: the account exists already, so the second run has to get by
  // without one.
  AdminArgs again = Args("setup", {});
  again.bbsName = "Owl Light";
  again.sysopName = "Ada Quill";
  SetUpBoard(board, again, out);
  EXPECT_NE(out.str().find("account exists already"), std::string::npos);
  EXPECT_EQ(dir.Read("text/bbslist.txt"),
            "127.0.0.1\r\nTolvan\r\nOwl Light - New Callers Welcome\r\n"
            "555-0199\r\nOTHER\r\nAnother Board\r\n");
  // The 38 characters are the sysop's line with its line end (11), the greeting and its CR (22)
  // and the first word of the next line (5).
  EXPECT_EQ(dir.Read("text/auto.msg").substr(0, 38), "Ada Quill\r\nWelcome To Owl Light!\rWrite");
  EXPECT_NE(dir.Read("system.cnf").find("qwkId = OWLLIGHT\r\n"), std::string::npos);
  // The three fixture users and the sysop: the second setup added no account.
  EXPECT_EQ(tolvan::ReadUserList(board.Files()).size(), 4u);
}

TEST(AdminArgs, OptionsGoAnywhereAndUnknownOnesAreUsageErrors) {
  // --home takes the word after it, while --force takes none, so "80" stays an operand of level.
  AdminArgs a = ParseAdminArgs({"--home", "/b", "level", "Jane", "--force", "80"});
  EXPECT_EQ(a.home, "/b");
  EXPECT_EQ(a.command, "level");
  EXPECT_EQ(a.operands, (std::vector<std::string>{"Jane", "80"}));
  EXPECT_TRUE(a.force);
  // After "--" a word that starts with a dash is an operand, which lets file names such as -x.zip
  // through.
  EXPECT_EQ(ParseAdminArgs({"add-file", "1", "--", "-x.zip"}).operands[1], "-x.zip");
  EXPECT_EQ(StatusOf([] { ParseAdminArgs({"users", "--frob"}); }), kUsage);
  EXPECT_EQ(StatusOf([] { ParseAdminArgs({"--home"}); }), kUsage);
}

TEST(AdminBoard, ADirectoryWithoutABoardIsNamed) {
  TempDir empty;
  // An empty directory that exists and a path that doesn't are both refused by the constructor,
  // with the same status.
  EXPECT_EQ(StatusOf([&] { AdminBoard board(empty.path()); }), kFailed);
  EXPECT_EQ(StatusOf([&] { AdminBoard board(empty.path() + "/none"); }), kFailed);
}

}  // namespace
}  // namespace admin

/*
 * Makes a new account from the command line. The name and level are settled before the password is
 * read, so a bad value is reported without asking for one. The account is then created in one
 * call, and its number goes into the log and the reply.
 */
#include "admin/add_user.h"

#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "admin/new_password.h"
#include "admin/user_commands.h"
#include "data/new_account.h"
#include "text/letter_case.h"

namespace admin {

namespace {

// New callers start at this level.
constexpr int kNewUserLevel = 50;

// Words are joined with blanks, so add-user jane doe needs no quotes. No words at all, or just an
// empty one, is a usage error.
std::string JoinedName(const AdminArgs& args) {
  std::string name;
  for (const std::string& word : args.operands) name += (name.empty() ? "" : " ") + word;
  if (name.empty()) Fail("add-user takes the new user's name", kUsage);
  return name;
}

}  // namespace

std::string CheckedUserName(const std::string& typed) {
  const std::string name = tolvan::ProperCase(Typed(typed, "the name"));
  // The check runs on the proper-cased name because that is the form stored; an empty result means
  // no fault.
  const std::string fault = tolvan::AccountNameFault(name);
  if (!fault.empty()) Fail(fault);
  return name;
}

void AddUser(AdminBoard& board, const AdminArgs& args, std::ostream& out) {
  const std::string name = CheckedUserName(JoinedName(args));
  const int level = args.level.empty() ? kNewUserLevel : ParseLevel(args.level);
  board.PrepareChange();
  const std::string password = ReadNewPassword(args.passwordFile);
  // A result of 0 is taken to mean the name is in use, and nothing is logged then.
  const int number = tolvan::MakeAccount(board.Files(), {name, password, level});
  if (number == 0) Fail("a user named " + Shown(name) + " exists already");
  board.Log("add-user: " + name + " (#" + std::to_string(number) + "), level " +
            std::to_string(level));
  out << "Made user " << number << ", " << Shown(name) << ", level " << level << ".\n";
}

}  // namespace admin

/*
 * Turns what the sysop typed into an account, and stops a change that a live call would overwrite.
 * A positive number of up to nine digits is tried against the user records and then the user list;
 * other text is matched against the listed names. An Account can come back without a record or
 * with an empty name, and the online check depends on that name.
 */
#include "admin/accounts.h"

#include <cstdio>

#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "data/node_status_files.h"
#include "data/user_accounts.h"
#include "os/files.h"
#include "text/letter_case.h"

namespace admin {

namespace {

// Nine digits always fit an int, so stoi cannot overflow. A sign, a blank or a tenth digit gives
// nothing, and the text is then taken for a name.
std::optional<int> Digits(const std::string& typed) {
  if (typed.empty() || typed.size() > 9 ||
      typed.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(typed);
}

// An exact match anywhere in the list wins over a loose one: with "JANE DOE" as 3 and "Jane Doe"
// as 5, typing "Jane Doe" finds 5, while "jane doe" fails as ambiguous.
std::optional<tolvan::FoundUser> ListedByName(AdminBoard& board, const std::string& name) {
  const std::vector<tolvan::FoundUser> users = tolvan::ReadUserList(board.Files());
  for (const tolvan::FoundUser& user : users)
    if (user.userName == name) return user;
  std::optional<tolvan::FoundUser> loose;
  for (const tolvan::FoundUser& user : users) {
    if (tolvan::ToUpper(user.userName) != tolvan::ToUpper(name)) continue;
    // The same number listed twice is still one user; only two different numbers are ambiguous.
    if (loose && loose->number != user.number)
      Fail("more than one user is named like " + Shown(name) + "; give the number");
    loose = user;
  }
  return loose;
}

}  // namespace

Account FindAccount(AdminBoard& board, const std::string& typed) {
  tolvan::BoardFiles& files = board.Files();
  Account account;
  // "0" fails this test and is searched as a name; "007" is user 7.
  if (std::optional<int> number = Digits(typed); number && *number > 0) {
    account.number = *number;
    account.record = tolvan::ReadUserRecord(files, *number);
    if (account.record) {
      account.userName = account.record->userName;
      return account;
    }
    // Without a readable record the list can still supply the name; if the number is listed twice,
    // the last entry counts.
    for (const tolvan::FoundUser& user : tolvan::ReadUserList(files))
      if (user.number == *number) account.userName = user.userName;
    // An unlisted number is still accepted when its .dat file exists, and the name then stays
    // empty.
    if (account.userName.empty() &&
        !tolvan::FileExists(tolvan::UserFilePath(files, *number, ".dat")))
      Fail("there is no user number " + typed);
    return account;
  }
  const std::string name = Typed(typed, "the user name");
  std::optional<tolvan::FoundUser> listed = ListedByName(board, name);
  if (!listed) Fail("there is no user named " + typed + " in user/user.lst");
  account.number = listed->number;
  account.userName = listed->userName;
  account.record = tolvan::ReadUserRecord(files, listed->number);
  return account;
}

std::string Named(const Account& account) {
  const std::string name = account.userName.empty() ? "(no name)" : Shown(account.userName);
  return name + " (#" + std::to_string(account.number) + ")";
}

void RefuseIfOnline(AdminBoard& board, const Account& account, bool force) {
  // Nodes are searched by user name, so there is nothing to look up without one.
  if (account.userName.empty()) return;
  std::optional<int> node = tolvan::NodeOfUser(board.Files(), account.userName);
  if (!node) return;
  const std::string where = Named(account) + " is online on node " + std::to_string(*node);
  if (!force)
    Fail(where + ": the node would write its copy back at the end of the call. Try again " +
             "after the call, or add --force.",
         kRefused);
  std::fprintf(stderr, "tolvan-admin: %s; changing it anyway (--force)\n", where.c_str());
}

}  // namespace admin

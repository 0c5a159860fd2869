/*
 * Carries out the commands on user accounts: list, show, level, password, lock and delete. The
 * commands on one user take the operand through OneUser and FindAccount, and those that change
 * something go on to PrepareChange, the change itself, the log and a line on `out`. Level,
 * password and delete first call RefuseIfOnline; locking does not. Fail ends a command by
 * throwing, so a refusal placed before PrepareChange leaves the account as it was.
 */
#include "admin/user_commands.h"

#include <unistd.h>

#include <iomanip>
#include <iostream>
#include <map>

#include "admin/accounts.h"
#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "admin/new_password.h"
#include "data/extension_file.h"
#include "data/locked_accounts.h"
#include "data/mailbox.h"
#include "data/node_status_files.h"
#include "data/password.h"
#include "data/status_file.h"
#include "data/user_accounts.h"
#include "os/files.h"

namespace admin {

namespace {

constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 99;

// `extra` counts the operands after the user: 0 for show, 1 for level. The number must match
// exactly, so a name with blanks has to come as one quoted argument.
const std::string& OneUser(const AdminArgs& args, size_t extra = 0) {
  if (args.operands.size() != 1 + extra)
    Fail(args.command + " takes a user (number or name)" + (extra ? " and a value" : ""), kUsage);
  return args.operands[0];
}

// The first character of SingleText's text is cut off; that text must not be empty, as substr(1)
// would throw.
std::string Whole(double value) {
  return tolvan::SingleText(value).substr(1);
}

// Where the user is online, for the listings: empty when nowhere.
std::string OnlineText(AdminBoard& board, const std::string& userName) {
  std::optional<int> node = tolvan::NodeOfUser(board.Files(), userName);
  return node ? "online on node " + std::to_string(*node) : "";
}

void Field(std::ostream& out, const char* label, const std::string& value) {
  out << "  " << std::left << std::setw(14) << label << value << "\n";
}

}  // namespace

int ParseLevel(const std::string& text) {
  // The tests run in this order so that stoi sees only one or two digits and cannot throw. "07"
  // passes as 7; "0" and "100" are refused.
  if (text.empty() || text.size() > 2 ||
      text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < kLowestLevel)
    Fail("the level must be a whole number from 1 to 99, not \"" + text + "\"");
  return std::stoi(text);
}

void ListUsers(AdminBoard& board, std::ostream& out) {
  tolvan::BoardFiles& files = board.Files();
  const std::vector<tolvan::FoundUser> users = tolvan::ReadUserList(files);
  if (users.empty()) {
    out << "No users are listed in user/user.lst.\n";
    return;
  }
  const std::set<int> locked = tolvan::ReadLockedAccounts(files);
  std::map<std::string, int> online;
  // emplace keeps the first entry for a name, so a user on two nodes is shown on the one that
  // comes first here.
  for (const tolvan::NodeStatus& node : tolvan::ReadNodeStatusFiles(files))
    online.emplace(node.userName, node.node);
  out << std::right << std::setw(5) << "#"
      << "  " << Column("Name", 20) << std::right << std::setw(5) << "Level"
      << "  " << std::left << std::setw(11) << "Last call"
      << "\n";
  for (const tolvan::FoundUser& user : users) {
    // Every listed user gets a row: without a readable record the level is "?", and without an
    // extension file the last call is "never".
    std::optional<tolvan::UserRecord> record = tolvan::ReadUserRecord(files, user.number);
    std::optional<tolvan::ExtensionFile> ext = tolvan::ReadExtensionFile(files, user.number);
    std::string notes;
    if (!record) notes += " record unreadable";
    if (locked.contains(user.number)) notes += " locked";
    if (auto on = online.find(user.userName); on != online.end())
      notes += " online on node " + std::to_string(on->second);
    out << std::right << std::setw(5) << user.number << "  " << Column(Shown(user.userName), 20)
        << std::right << std::setw(5) << (record ? record->securityLevel : "?") << "  " << std::left
        << std::setw(11) << (ext ? ext->lastCallDate : "never") << notes << "\n";
  }
}

void ShowUser(AdminBoard& board, const AdminArgs& args, std::ostream& out) {
  tolvan::BoardFiles& files = board.Files();
  const Account account = FindAccount(board, OneUser(args));
  out << "User " << Named(account) << "\n";
  // Without its record the account still shows what the other files hold, from the last call down
  // to the node.
  if (!account.record) {
    out << "  The record user/" << account.number << ".dat cannot be read.\n";
  } else {
    const tolvan::UserRecord& r = *account.record;
    Field(out, "Real name", Shown(r.realName));
    Field(out, "Phone", Shown(r.phone));
    Field(out, "Address", Shown(r.address));
    Field(out, "City, state", Shown(r.cityState));
    Field(out, "Zip code", Shown(r.zipCode));
    Field(out, "Occupation", Shown(r.occupation));
    Field(out, "Birth date", Shown(r.birthDate));
    Field(out, "Computer", Shown(r.computer));
    Field(out, "Screen", r.screenSize + " columns");
    Field(out, "IBM graphics", r.ibmGraphics);
    Field(out, "Got number", Shown(r.gotNumberFrom));
    Field(out, "User note", Shown(r.userNote));
    Field(out, "Level", r.securityLevel);
  }
  if (std::optional<tolvan::ExtensionFile> ext = tolvan::ReadExtensionFile(files, account.number)) {
    Field(out, "Last call", ext->lastCallDate);
    Field(out, "Uploads",
          Whole(ext->uploadFiles) + " files, " + Whole(ext->uploadBytes) + " bytes");
    Field(out, "Downloads",
          Whole(ext->downloadFiles) + " files, " + Whole(ext->downloadBytes) + " bytes");
    Field(out, "Minutes left", std::to_string(ext->minutesLeft) + " (on the last call's day)");
  } else {
    Field(out, "Last call", "never");
  }
  std::optional<tolvan::ParsedMailbox> box = tolvan::ReadMailbox(files, account.number);
  Field(out, "Mailbox", box ? std::to_string(box->mails.size()) + " mail(s)" : "empty");
  Field(out, "Locked", tolvan::AccountLocked(files, account.number) ? "yes" : "no");
  const std::string online = OnlineText(board, account.userName);
  // OnlineText gives "online on node 3"; cutting the 10 characters of "online on " leaves "node
  // 3". The two must change together.
  Field(out, "Online", online.empty() ? "no" : online.substr(10));
}

void SetLevel(AdminBoard& board, const AdminArgs& args, std::ostream& out) {
  const Account account = FindAccount(board, OneUser(args, 1));
  const int level = ParseLevel(args.operands[1]);
  if (!account.record) Fail("the record of " + Named(account) + " cannot be read");
  RefuseIfOnline(board, account, args.force);
  board.PrepareChange();
  // The old level is taken inside the update, from the very record being changed, so the log and
  // the message name the value that was replaced rather than the one FindAccount read earlier.
  std::string before;
  const bool done =
      tolvan::UpdateUserRecord(board.Files(), account.number, [&](tolvan::UserRecord& record) {
        before = record.securityLevel;
        // Stored from the parsed number, so a typed "07" is kept as "7".
        record.securityLevel = std::to_string(level);
      });
  if (!done) Fail("the record of " + Named(account) + " cannot be read");
  board.Log("Level Of " + Named(account) + " Set From " + before + " To " + std::to_string(level));
  out << Named(account) << ": level " << before << " -> " << level << "\n";
}

void ResetPassword(AdminBoard& board, const Account& account, bool force,
                   const std::function<std::string()>& typed) {
  if (!account.record) Fail("the record of " + Named(account) + " cannot be read");
  RefuseIfOnline(board, account, force);
  board.PrepareChange();
  // `typed` may wait at the terminal, so it is called before the update starts, and after the
  // checks, so that no one types a password for an account that is refused. Whatever it throws
  // leaves the old hash in place.
  const std::string hash = tolvan::HashPassword(board.Files().settings, typed());
  const bool done = tolvan::UpdateUserRecord(
      board.Files(), account.number, [&](tolvan::UserRecord& record) { record.password = hash; });
  if (!done) Fail("the record of " + Named(account) + " cannot be read");
  board.Log("Password Of " + Named(account) + " Reset");
}

void SetPassword(AdminBoard& board, const AdminArgs& args, std::ostream& out) {
  const Account account = FindAccount(board, OneUser(args));
  ResetPassword(board, account, args.force, [&] { return ReadNewPassword(args.passwordFile); });
  out << Named(account) << ": the password is changed.\n";
}

void SetLocked(AdminBoard& board, const AdminArgs& args, bool locked, std::ostream& out) {
  const Account account = FindAccount(board, OneUser(args));
  board.PrepareChange();
  const bool changed = tolvan::SetAccountLocked(board.Files(), account.number, locked);
  // Locking a locked account is no error: the message says so, and the log gets no line.
  if (changed) board.Log(Named(account) + (locked ? " Locked" : " Unlocked"));
  out << Named(account) << (changed ? " is now " : " was already ")
      << (locked ? "locked: log-ons are refused." : "unlocked.") << "\n";
  const std::string online = OnlineText(board, account.userName);
  if (locked && !online.empty())
    out << "It is " << online << " now; the lock holds from the next log-on.\n";
}

void DeleteUser(AdminBoard& board, const AdminArgs& args, std::ostream& out) {
  const Account account = FindAccount(board, OneUser(args));
  RefuseIfOnline(board, account, args.force);
  if (!args.yes) {
    // Without a terminal on standard input the question is not asked, and only --yes goes ahead.
    // The online check above runs even with --yes.
    if (!::isatty(STDIN_FILENO))
      Fail("delete asks before it removes anything; add --yes when no one can answer", kUsage);
    // The question goes to stderr, so redirected output holds the result alone.
    std::cerr << "Delete " << Named(account) << " with the record, extension and mailbox? [y/N] "
              << std::flush;
    std::string answer;
    // At end of input the answer stays empty, which counts as no; only a single y or Y deletes.
    std::getline(std::cin, answer);
    if (answer != "y" && answer != "Y") Fail("nothing was deleted");
  }
  board.PrepareChange();
  const tolvan::RemovedAccount removed = tolvan::DeleteUserAccount(board.Files(), account.number);
  board.Log(Named(account) + " Deleted");
  out << Named(account) << " is deleted:";
  // The sentence is built from what DeleteUserAccount reports. A record or extension it did not
  // remove is passed over in silence, while the user list and the mailbox are named either way.
  out << (removed.listed ? " taken out of user.lst," : " (not in user.lst),");
  out << (removed.record ? " record," : "") << (removed.extension ? " extension," : "")
      << (removed.mailbox ? " mailbox" : " no mailbox") << " removed.\n";
  out << "Number " << account.number
      << " stays unused: new users are numbered on from the users total in status.dat.\n";
}

}  // namespace admin

/*
 * Renames a board and makes sure its sysop has an account. SetUpBoard settles the names and the
 * password first, then writes the settings, the texts, the screens and the account in that order,
 * and logs and reports the result. `before` holds the names read at the start, which the renaming
 * calls get beside the new ones. Run as root for the owner, it writes the settings as root and
 * goes on as the owner.
 */
#include "admin/setup_command.h"

#include <optional>

#include "admin/add_user.h"
#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "admin/new_password.h"
#include "console/terminal_prompt.h"
#include "data/board_names.h"
#include "data/new_account.h"
#include "data/new_board.h"
#include "data/user_files.h"

namespace admin {

namespace {

// The option, else the answer at the terminal; an empty answer (or no terminal) keeps `now`.
std::string Answer(const std::string& option, const std::string& question,
                   const std::string& now) {
  // An option skips the question, so setup can run without a terminal.
  if (!option.empty()) return option;
  // The present name comes back in UTF-8, as a typed one would, since the caller checks and
  // converts both alike.
  if (!tolvan::CanAsk()) return Shown(now);
  const std::string answer = tolvan::AskLine(question + " [" + Shown(now) + "]: ").value_or("");
  return answer.empty() ? Shown(now) : answer;
}

tolvan::BoardIdentity AskIdentity(const AdminArgs& args, const tolvan::BoardIdentity& now) {
  tolvan::BoardIdentity identity;
  identity.bbsName = Typed(Answer(args.bbsName, "The board's name", now.bbsName), "the name");
  identity.sysopName =
      CheckedUserName(Answer(args.sysopName, "The sysop's name", now.sysopName));
  const std::string fault = tolvan::IdentityFault(identity);
  if (!fault.empty()) Fail(fault);
  return identity;
}

void WriteSettings(AdminBoard& board, const std::string& templ,
                   const tolvan::BoardIdentity& before, const tolvan::BoardIdentity& identity) {
  // A system error becomes an admin error here, to add the hint about sudo.
  try {
    tolvan::NameBoardSettings(board.Files().workDir, templ, before, identity);
  } catch (const std::system_error& e) {
    Fail(std::string(e.what()) + " (the package's .cnf files are root's: sudo tolvan-admin setup)");
  }
}

void Report(std::ostream& out, const tolvan::BoardIdentity& identity,
            const tolvan::NamedTexts& texts, bool screens, int account) {
  out << "The board is " << Shown(identity.bbsName) << ", run by " << Shown(identity.sysopName)
      << " (system.cnf: bbsName, sysopName, qwkId; arealist.cnf).\n";
  for (const std::string& file : texts.written) out << "Named in " << file << "\n";
  for (const std::string& file : texts.kept) out << "Kept your own " << file << "\n";
  out << (screens ? "Screens drawn with the names (TEXT/).\n"
                  : "Screens not drawn: tolvan-screens was not found or failed.\n");
  if (account > 0)
    out << "The sysop's account: user " << account << ", level 99.\n";
  else
    out << "The sysop's account exists already; its level and password are as they were.\n";
}

}  // namespace

void SetUpBoard(AdminBoard& board, const AdminArgs& args, std::ostream& out) {
  if (!args.operands.empty()) Fail("setup takes no arguments", kUsage);
  const bool asRoot = board.RootForOwner();
  if (!asRoot) board.PrepareChange();
  const std::string dir = board.Files().workDir;
  const tolvan::BoardIdentity before = tolvan::CurrentIdentity(dir);
  const tolvan::BoardIdentity identity = AskIdentity(args, before);
  // The lookup ignores case, so an account listed as "SYSOP" counts for "Sysop"; then no password
  // is asked for and `account` below is 0.
  const bool needsAccount = !tolvan::FindListedUserAnyCase(board.Files(), identity.sysopName);
  const std::string password = needsAccount ? ReadNewPassword(args.passwordFile) : "";
  const std::string templ = tolvan::FindBoardTemplate(TOLVAN_SOURCE_BOARD);

  WriteSettings(board, templ, before, identity);
  // Must come after WriteSettings, which may need root for the .cnf files, and before
  // PrepareChange, so that everything from there on is done as the owner.
  if (asRoot) {
    board.BecomeOwner();
    board.PrepareChange();
  }
  // WriteSettings has just changed the files, so the settings in memory are read again before the
  // later steps use them.
  board.Files().settings = tolvan::LoadSystemSettings(dir);
  const tolvan::NamedTexts texts =
      tolvan::NameBoardTexts(dir, templ, before, identity, board.Files().clock.DateText());
  const bool screens =
      tolvan::DrawBoardScreens(dir, TOLVAN_SOURCE_DIR "/tools/screens/tolvan-screens");
  const int account =
      needsAccount ? tolvan::MakeAccount(board.Files(), {identity.sysopName, password, 99}) : 0;
  board.Log("setup: named " + identity.bbsName + ", sysop " + identity.sysopName +
            (account > 0 ? ", account #" + std::to_string(account) + " level 99" : ""));
  Report(out, identity, texts, screens, account);
}

}  // namespace admin

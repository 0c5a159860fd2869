/*
 * Decides whether someone may use the web page as sysop. The order is fixed: failed log-ons
 * counted earlier, the name, the account's password, its level, its lock and last the board's
 * system password. Each refusal ends in an exception, so reaching the return means that all of
 * them passed. An unknown name and the two wrong passwords go through Failed and are counted; the
 * refusals for level, lock and a missing system password are not. No session is started here.
 */
#include "webadmin/sysop_logon.h"

#include <system_error>

#include "admin/accounts.h"
#include "admin/admin_error.h"
#include "data/locked_accounts.h"
#include "data/logon_failures.h"
#include "data/password.h"
#include "os/files.h"
#include "text/letter_case.h"
#include "text/log_text.h"
#include "text/utf8_text.h"
#include "webadmin/sessions.h"

namespace webadmin {

namespace {

// Used alike for an unknown name and for either wrong password, so the answer does not tell which
// it was; the log does.
constexpr const char* kWrong = "Wrong name or password.";

std::string FailuresPath(admin::AdminBoard& board) {
  return board.Files().WorkPath(tolvan::kLogonFailuresFile);
}

std::string Where(admin::AdminBoard& board, const std::string& address) {
  tolvan::Clock& clock = board.Files().clock;
  return " From " + (address.empty() ? std::string("Local") : address) + " At [" +
         clock.TimeText() + "/" + clock.DateText() + "] (Web Page)";
}

[[noreturn]] void Failed(admin::AdminBoard& board, const std::string& account,
                         const std::string& what, const LogonAttempt& attempt, long long now,
                         const std::string& message = kWrong) {
  board.Log("%%% ILLEGAL LOGON %%% [" + account + "] " + what + Where(board, attempt.address));
  try {
    tolvan::RecordLogonFailure(FailuresPath(board), account, attempt.address, now);
  } catch (const std::system_error&) {
    board.Log("[**] Cannot Write " + std::string(tolvan::kLogonFailuresFile) + " [**]");
  }
  admin::Fail(message);
}

void RefuseWhenShutOut(admin::AdminBoard& board, const std::string& account,
                       const LogonAttempt& attempt, long long now) {
  tolvan::LogonRefusal refusal = tolvan::LogonRefusal::None;
  try {
    refusal = tolvan::LogonRefused(FailuresPath(board), account, attempt.address, now);
  } catch (const std::system_error&) {
    admin::Fail("cannot read " + std::string(tolvan::kLogonFailuresFile));
  }
  if (refusal == tolvan::LogonRefusal::None) return;
  const bool forAccount = refusal == tolvan::LogonRefusal::Account;
  board.Log("%%% LOGON REFUSED %%% [" + account + "] Too Many Failed Log-Ons " +
            (forAccount ? "For The Account" : "From The Address") + Where(board, attempt.address));
  admin::Fail(forAccount ? "Too many failed log-ons for this name - try again later."
                         : "Too many failed log-ons from your address - try again later.");
}

std::optional<admin::Account> Known(admin::AdminBoard& board, const std::string& typed) {
  try {
    admin::Account account = admin::FindAccount(board, typed);
    // An account without a record has no password to compare, so it counts as unknown, just like a
    // name that FindAccount refuses.
    if (account.record) return account;
  } catch (const admin::AdminError&) {
  }
  return std::nullopt;
}

}  // namespace

SysopAccount CheckSysopLogon(admin::AdminBoard& board, const LogonAttempt& attempt,
                             long long now) {
  board.PrepareChange();
  // Cut to 40 bytes before converting, to bound what an unknown name puts into the log and the
  // record of failures.
  const std::string typedName = tolvan::VisibleControls(tolvan::Utf8ToCp437(attempt.name.substr(0, 40)));
  std::optional<admin::Account> account = Known(board, attempt.name);
  // Comes before the password check, so even the right password is refused while the name or
  // address is shut out. A known account is counted under its stored name, however it was typed.
  RefuseWhenShutOut(board, account ? account->userName : typedName, attempt, now);
  if (!account) Failed(board, typedName, "Unknown Name", attempt, now);
  const std::string& name = account->userName;
  if (!tolvan::PasswordMatches(account->record->password, tolvan::ToUpper(attempt.password)))
    Failed(board, name, "Wrong Password", attempt, now);
  // Asked only after the password matched, so the level is not told to someone who merely knows
  // the name.
  if (tolvan::ParseWholeNumber(account->record->securityLevel) < kSysopLevel) {
    board.Log("Web Page Log-On Refused For " + admin::Named(*account) + ": Level " +
              account->record->securityLevel + Where(board, attempt.address));
    admin::Fail("This account does not have the sysop's level (" + std::to_string(kSysopLevel) +
                ").");
  }
  if (tolvan::AccountLocked(board.Files(), account->number)) {
    board.Log("[!] [" + name + "] Account Is Locked - Web Page Log-On Refused");
    admin::Fail("This account is locked.");
  }
  const std::string& systemPassword = board.Files().config.systemPassword;
  // SameSecret would refuse an empty one anyway, but as a counted failure with a message that
  // misleads the sysop.
  if (systemPassword.empty())
    admin::Fail("The board has no system password (line 5 of tolvan.cnf): set one first.");
  if (!SameSecret(tolvan::ToUpper(attempt.systemPassword), systemPassword))
    Failed(board, name, "Bad System Password", attempt, now);
  board.Log("Web Page Log-On By " + admin::Named(*account) + Where(board, attempt.address));
  return {account->number, name};
}

}  // namespace webadmin

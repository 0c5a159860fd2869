/*
 * Lists or forgets the failed log-ons counted in one file of the board's work folder. FailedLogons
 * picks between Show, which counts and prints, and Clear, which calls PrepareChange before it
 * touches the file. Names are held in CP437, so Shown converts them for the screen and Typed
 * converts the operand for the lookup.
 */
#include "admin/failed_logons.h"

#include <ctime>
#include <iomanip>

#include "admin/admin_error.h"
#include "admin/board_text.h"
#include "data/logon_failures.h"

namespace admin {

namespace {

// Local time of day without the date; "HH:MM:SS" and its end mark take 9 of the 16 bytes.
std::string Clock(long long seconds) {
  const std::time_t at = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&at, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// A count whose refusedUntil is 0 gets "-" in the last column; the heading row stands even over an
// empty list.
void Table(std::ostream& out, const char* heading,
           const std::vector<tolvan::LogonFailureCount>& counts) {
  out << Column(heading, 24) << std::right << std::setw(8) << "Failures"
      << "  Refused until\n";
  if (counts.empty()) out << "(none)\n";
  for (const tolvan::LogonFailureCount& c : counts)
    out << Column(Shown(c.who), 24) << std::right << std::setw(8) << c.failures << "  "
        << (c.refusedUntil ? Clock(c.refusedUntil) : "-") << "\n";
}

void Show(AdminBoard& board, std::ostream& out) {
  const tolvan::LogonFailureRules rules;
  const tolvan::LogonFailureCounts counts = tolvan::CountLogonFailures(
      board.Files().WorkPath(tolvan::kLogonFailuresFile), std::time(nullptr), rules);
  if (counts.accounts.empty() && counts.addresses.empty()) {
    out << "No failed log-ons in the last " << (rules.windowSeconds + rules.lockSeconds) / 60
        << " minutes.\n";
    return;
  }
  out << rules.maxFailures << " failures within " << rules.windowSeconds / 60
      << " minutes refuse an account or an address for " << rules.lockSeconds / 60
      << " minutes.\n\n";
  Table(out, "Account", counts.accounts);
  out << "\n";
  Table(out, "Address", counts.addresses);
}

void Clear(AdminBoard& board, const std::string& typed, std::ostream& out) {
  const std::string who = typed.empty() ? "" : Typed(typed, "the account or address");
  board.PrepareChange();
  const int cleared =
      tolvan::ClearLogonFailures(board.Files().WorkPath(tolvan::kLogonFailuresFile), who);
  // A named account or address with nothing to clear is an error and leaves no log line; clearing
  // everything may report 0 and still succeeds.
  if (cleared == 0 && !who.empty()) Fail("no failed log-ons are counted for " + typed);
  const std::string what = who.empty() ? "every account and address" : who;
  // The log takes the CP437 name, the terminal the UTF-8 one as typed.
  board.Log("logons clear: " + std::to_string(cleared) + " failed log-ons of " + what +
            " forgotten");
  out << cleared << " failed log-on" << (cleared == 1 ? "" : "s") << " of "
      << (who.empty() ? what : typed) << " cleared.\n";
}

}  // namespace

void FailedLogons(AdminBoard& board, const AdminArgs& args, std::ostream& out) {
  const std::vector<std::string>& words = args.operands;
  if (words.empty()) return Show(board, out);
  if (words[0] != "clear" || words.size() > 2)
    Fail("logons takes nothing, or clear and an account or address", kUsage);
  Clear(board, words.size() == 2 ? words[1] : "", out);
}

}  // namespace admin

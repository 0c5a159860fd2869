#pragma once
// The sysop's log-on to the web page: the account's own password and the system password,
// a level of at least the sysop's, an account that is not locked, and the same count of
// failed log-ons per account and per address that the nodes keep (logonfails.dat).
#include <string>

#include "admin/admin_board.h"

namespace webadmin {

inline constexpr int kSysopLevel = 99;

struct LogonAttempt {
  std::string name;  // UTF-8, as typed: a user name or number
  std::string password;
  std::string systemPassword;
  std::string address;  // the browser's (or the proxy's) address
};

struct SysopAccount {
  int number = 0;
  std::string userName;  // CP437
};

// The account, or AdminError with the message for the page. Failures are logged in
// admin.log in the nodes' form and counted; nothing typed as a password is ever logged.
SysopAccount CheckSysopLogon(admin::AdminBoard& board, const LogonAttempt& attempt,
                             long long nowSeconds);

}  // namespace webadmin

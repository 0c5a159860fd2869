#pragma once
// The command line of tolvan-admin: options anywhere, then a command and its operands.
#include <string>
#include <vector>

namespace admin {

struct AdminArgs {
  std::string home = ".";  // the board's working directory
  std::string command;
  std::vector<std::string> operands;
  std::string passwordFile;  // "-" reads standard input
  bool force = false;        // change a user who is online
  bool credit = false;       // add-file: credit the upload to the sysop's account
  bool yes = false;          // delete without asking
  std::string bbsName;       // setup: the board's name (else asked, else kept)
  std::string sysopName;     // setup: the sysop's name (else asked, else kept)
  std::string level;         // add-user: the new account's level (default 50)
  bool help = false;
};

// Throws AdminError (kUsage) for an unknown option or one without its value.
AdminArgs ParseAdminArgs(const std::vector<std::string>& args);

// The usage text for --help.
extern const char* const kUsageText;

}  // namespace admin

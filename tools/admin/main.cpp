// tolvan-admin: the sysop's command line for a board's users, bases, file areas and nodes.
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "admin/add_file.h"
#include "admin/add_user.h"
#include "admin/admin_args.h"
#include "admin/admin_board.h"
#include "admin/admin_error.h"
#include "admin/board_backup.h"
#include "admin/board_commands.h"
#include "admin/board_restore.h"
#include "admin/setup_command.h"
#include "admin/user_commands.h"

namespace {

using namespace admin;

// Guards the commands that take no operands: Fail throws with the usage status before anything is
// listed.
void NoOperands(const AdminArgs& args) {
  if (!args.operands.empty()) Fail(args.command + " takes no arguments", kUsage);
}

// Hands the command to its function by exact name. Each match returns, so the last line is reached
// only by an unknown command, and by then the AdminBoard for args.home has been made.
void Run(const AdminArgs& args) {
  const std::string& c = args.command;
  // The folder restore fills is no board yet.
  if (c == "restore") return RestoreBoard(args, std::cout);
  AdminBoard board(args.home);
  std::ostream& out = std::cout;
  // The comma runs NoOperands first; when it throws, ListUsers is not called.
  if (c == "users") return NoOperands(args), ListUsers(board, out);
  if (c == "show") return ShowUser(board, args, out);
  if (c == "level") return SetLevel(board, args, out);
  if (c == "password") return SetPassword(board, args, out);
  if (c == "lock") return SetLocked(board, args, true, out);
  if (c == "unlock") return SetLocked(board, args, false, out);
  if (c == "delete") return DeleteUser(board, args, out);
  if (c == "bases") return NoOperands(args), ListBases(board, out);
  if (c == "areas") return NoOperands(args), ListAreas(board, out);
  if (c == "add-file") return AddFile(board, args, out);
  if (c == "online") return NoOperands(args), ListOnline(board, out);
  if (c == "add-user") return AddUser(board, args, out);
  if (c == "setup") return SetUpBoard(board, args, out);
  if (c == "backup") return BackUpBoard(board, args, out);
  Fail("unknown command " + c, kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  // The records it makes hold password hashes: the board's account alone reads them, as the
  // nodes' own files.
  ::umask(077);
  try {
    // argv[0], the program's own name, is left out.
    const AdminArgs args = ParseAdminArgs(std::vector<std::string>(argv + 1, argv + argc));
    // Help is answered before the check for a command, so --help alone is no error and needs no
    // board.
    if (args.help) {
      std::fputs(kUsageText, stdout);
      return kDone;
    }
    if (args.command.empty()) Fail("no command given", kUsage);
    Run(args);
    return kDone;
  } catch (const AdminError& e) {
    // The message goes to stderr and the error's own status becomes the exit status; the hint
    // about --help follows only for a wrong command line.
    std::cerr << "tolvan-admin: " << e.message << "\n";
    if (e.status == kUsage) std::cerr << "Try tolvan-admin --help.\n";
    return e.status;
  } catch (const std::exception& e) {
    std::cerr << "tolvan-admin: " << e.what() << "; nothing more was changed\n";
    return kFailed;
  }
}

/*
 * Holds the help text and sorts the words of the command line into an AdminArgs in a single pass.
 * The first plain word becomes the command and later ones its operands, with options allowed
 * between them. Only the form is checked here: an option is accepted with any command, and values
 * stay text for the commands to judge.
 */
#include "admin/admin_args.h"

#include "admin/admin_error.h"

namespace admin {

// The limit of 51 characters repeats kLongestDescription and the exit statuses repeat the
// constants in admin_error.h, so they must change together.
const char* const kUsageText =
    "usage: tolvan-admin [--home DIR] COMMAND [ARGUMENTS]\n"
    "\n"
    "The sysop's command line for a Tolvan board. Run it in the board's home (the directory\n"
    "with tolvan.cnf), or name it with --home DIR, as the account the nodes run as. It is safe\n"
    "while nodes run: it takes the nodes' locks and replaces files whole.\n"
    "\n"
    "Users (USER is a user number or a name):\n"
    "  users                         list number, name, level, last call, locked and online\n"
    "  show USER                     one user's record (never the password)\n"
    "  level USER LEVEL              set the security level, a whole number 1-99\n"
    "  password USER                 set a new password, typed twice without echo\n"
    "      --password-file FILE      read it from the first line of FILE instead (- : stdin)\n"
    "  lock USER                     refuse the account at log-on\n"
    "  unlock USER                   let it log on again\n"
    "  delete USER                   remove record, extension, mailbox and the name's entry;\n"
    "      --yes                     without asking; the number is never given out again\n"
    "\n"
    "Board:\n"
    "  bases                         the message bases with their levels and message counts\n"
    "  areas                         the file areas with their levels, folders and file counts\n"
    "  add-file AREA FILE TEXT...    list FILE, already in area AREA's folder, with the\n"
    "                                description TEXT (at most 51 characters)\n"
    "      --credit                  count the upload for the sysop's account\n"
    "  online                        who is logged on, on every node\n"
    "\n"
    "Options:\n"
    "  --home DIR    the board's home directory (default: the current one)\n"
    "  --force       change a user who is online now (their node may write its copy back)\n"
    "  --help        this text\n"
    "\n"
    "Exit status: 0 done, 1 failed (nothing or a bad value found), 2 wrong command line,\n"
    "3 refused because the user is online (nothing changed).\n";

namespace {

// Moves the caller's index onto the value, so the loop's own step then passes over it. The next
// word is taken whatever it looks like: --home --force makes "--force" the directory.
const std::string& ValueOf(const std::vector<std::string>& args, size_t& i) {
  if (i + 1 >= args.size()) Fail(args[i] + " needs a value", kUsage);
  return args[++i];
}

}  // namespace

// For example, --force level 3 60 sets force, the command "level" and the operands "3" and "60".
// When an option with a value is repeated, the last value stays.
AdminArgs ParseAdminArgs(const std::vector<std::string>& args) {
  AdminArgs parsed;
  bool operandsOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty word and a lone "-" count as plain words, as does everything after "--", which lets
    // an operand begin with a dash.
    if (operandsOnly || arg.empty() || arg[0] != '-' || arg == "-") {
      // An empty word here leaves the command empty, so the next plain word takes its place.
      if (parsed.command.empty())
        parsed.command = arg;
      else
        parsed.operands.push_back(arg);
    } else if (arg == "--") {
      // This first "--" is dropped; a second one becomes a plain word.
      operandsOnly = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a wrong option after --help still fails.
      parsed.help = true;
    } else if (arg == "--home") {
      parsed.home = ValueOf(args, i);
    } else if (arg == "--password-file") {
      parsed.passwordFile = ValueOf(args, i);
    } else if (arg == "--force") {
      parsed.force = true;
    } else if (arg == "--credit") {
      parsed.credit = true;
    } else if (arg == "--yes") {
      parsed.yes = true;
    } else if (arg == "--bbs-name") {
      parsed.bbsName = ValueOf(args, i);
    } else if (arg == "--sysop-name") {
      parsed.sysopName = ValueOf(args, i);
    } else if (arg == "--level") {
      // Kept as text so that empty can mean "not given"; AddUser then uses its default.
      parsed.level = ValueOf(args, i);
    } else {
      // The form --home=DIR ends up here too, since values are accepted only as a separate word.
      Fail("unknown option " + arg, kUsage);
    }
  }
  return parsed;
}

}  // namespace admin

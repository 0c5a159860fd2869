// tolvan-webadmin: the sysop's web page for a board's nodes, users, bases, areas, files,
// doors, bulletins, logs and system.cnf.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "admin/admin_board.h"
#include "admin/admin_error.h"
#include "config/settings.h"
#include "webadmin/http_server.h"
#include "webadmin/web_admin.h"

namespace {

const char* const kUsage =
    "usage: tolvan-webadmin [--home DIR] [--listen ADDRESS:PORT]\n"
    "\n"
    "The sysop's web page of a Tolvan board. Run it in the board's home (or name it with\n"
    "--home DIR) as the account the nodes run as. It listens where webAdminAddress in\n"
    "system.cnf says (default 127.0.0.1:8024, this machine only); --listen overrides it.\n"
    "Log on with a level-99 account's password and the system password.\n";

// A steady clock does not jump when the system time is set, so differences between two readings
// stay true. The value itself is no time of day.
int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Ready(const std::string& address) {
  std::fprintf(stderr, "tolvan-webadmin: listening on http://%s/\n", address.c_str());
}

}  // namespace

// Reads the options, tries the board, settles the address and hands over to Serve, whose result
// becomes the exit status. Bad usage gives 2 and a board that cannot be opened gives 1.
int main(int argc, char** argv) {
  std::string home = ".";
  std::string listen;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // An option that stands last, without its value, fails this test and is reported below as an
    // unknown argument.
    if ((arg == "--home" || arg == "--listen") && i + 1 < argc) {
      (arg == "--home" ? home : listen) = argv[++i];
      continue;
    }
    std::fprintf(stderr, "tolvan-webadmin: unknown argument %s\n%s", arg.c_str(), kUsage);
    return 2;
  }
  try {
    // Opened only as a test, and closed again at the end of the block: a wrong home is reported at
    // the start, before any port is bound.
    admin::AdminBoard board(home);
  } catch (const admin::AdminError& e) {
    std::fprintf(stderr, "tolvan-webadmin: %s\n", e.message.c_str());
    return 1;
  }
  // An address from the command line wins; the settings are read only without one.
  if (listen.empty()) listen = tolvan::LoadSystemSettings(home).webAdminAddress;
  webadmin::WebAdmin admin(home, MonotonicMs);
  return webadmin::Serve(admin, listen, Ready);
}

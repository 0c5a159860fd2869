// tolvan-lines: the line broker of one board, started in the board's home directory like a
// node. It listens on the network lines of system.cnf's port map and hands each call to a
// node of that line; see line_broker.h.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "broker/line_broker.h"
#include "config/settings.h"
#include "data/logon_failures.h"
#include "lines/call_handover.h"
#include "lines/port_map_value.h"
#include "lines/ssh_link.h"
#include "lines/web_link.h"
#include "os/private_files.h"

using namespace tolvan;

namespace {

constexpr const char* kUsage =
    "usage: tolvan-lines\n"
    "  Run in the board's home directory, before or after its nodes. Listens on the telnet,\n"
    "  raw, SSH and web lines of system.cnf and hands each call to a free node of its line.\n";
constexpr const char* kLockName = "lines.lock";

int stopPipe[2] = {-1, -1};

void OnStop(int) {
  char byte = 1;
  if (::write(stopPipe[1], &byte, 1) < 0) {
    // the loop is already waking
  }
}

// One broker per board: a second one would split the calls between two rooms.
bool LockBoard(const std::string& home) {
  int fd = ::open((home + "/" + kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;  // held until the process ends
}

// A broker a node started has its standard error in lines.err; the log lines are in
// lines.log already, so only the errors go there. A terminal or the journal shows both.
bool ErrorsGoToTheErrorFile(const std::string& home) {
  struct stat errors {}, file {};
  return !::isatty(STDERR_FILENO) && ::fstat(STDERR_FILENO, &errors) == 0 &&
         ::stat((home + "/" + kBrokerErrorsName).c_str(), &file) == 0 &&
         errors.st_dev == file.st_dev && errors.st_ino == file.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("tolvan-lines 1.3");
      return 0;
    }
    std::fputs(kUsage, std::strcmp(argv[i], "--help") == 0 ? stdout : stderr);
    return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
  }
  // The socket is made private the moment it is bound, and whatever the broker writes
  // into the board is its account's alone.
  KeepNewFilesPrivate();
  const std::string home = std::filesystem::current_path().string();
  if (!LockBoard(home)) {
    std::fprintf(stderr, "tolvan-lines: another tolvan-lines already serves %s\n", home.c_str());
    return 1;
  }
  SystemSettings settings = LoadSystemSettings(home);
  if (std::string bad = PortMapError(settings.portMap); !bad.empty()) {
    std::fprintf(stderr, "tolvan-lines: %s\n", bad.c_str());
    return 2;
  }
  BrokerOptions options;
  options.lines = NetworkLines(settings);
  options.socketPath = BrokerSocketPath(home);
  options.logPath = home + "/lines.log";
  options.logToStderr = !ErrorsGoToTheErrorFile(home);
  options.maxCallsPerAddress = settings.maxCallsPerAddress;
  options.maxPendingConnections = settings.maxPendingConnections;
  options.logonFailuresPath = home + "/" + kLogonFailuresFile;
  std::vector<std::string> problems;
  options.proxyFronts = ReadProxyFronts(settings, problems);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "tolvan-lines: %s\n", problem.c_str());
  options.page = {settings.webFolder.empty() ? FindWebFolder(TOLVAN_WEB_DIR) : settings.webFolder,
                  settings.identity.bbsName, OtherWaysToCall(settings), settings.webOrigins};
  try {
    for (const BrokerLine& line : options.lines)
      if (line.kind == "ssh") {
        options.sshHostKeyPath = home + "/" + kSshHostKeyName;
        EnsureSshHostKey(options.sshHostKeyPath);
      }
    if (::pipe2(stopPipe, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, OnStop);
    std::signal(SIGINT, OnStop);
    if (options.lines.empty())
      std::fputs("tolvan-lines: system.cnf maps no telnet, raw, SSH or web line\n", stderr);
    RunLineBroker(options, stopPipe[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolvan-lines: %s\n", e.what());
    return 1;
  }
  return 0;
}

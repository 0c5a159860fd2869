// Starting external programs. There is never a shell between the node and a program (except
// for the sysop's own command files), so every argument reaches the program as it stands.
#include "lines/programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "lines/loopback_peer.h"
#include "lines/program_relay.h"
#include "os/child_process.h"
#include "os/files.h"
#include "os/socket_util.h"

extern char** environ;

namespace tolvan {
namespace {

// Where the program's standard input, output and error come from.
enum class Stdio { kNull, kTerminal, kDescriptor, kDevice };

struct Launch {
  std::string path;
  std::vector<std::string> argv;
  Stdio stdio = Stdio::kNull;
  int fd = -1;           // stdin and stdout for kDescriptor
  std::string device{};  // opened as stdin and stdout for kDevice
};

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The program starts in homeDir, so a path relative to the node's directory would no
// longer name it there.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute;
}

// A name from bin/ must stay a plain name: separators or dot names would reach outside it.
std::string InBin(const std::string& homeDir, const std::string& name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\") != std::string::npos) {
    return "";
  }
  std::string path = ResolvePath(homeDir, "bin/" + name);
  return IsRegularFile(path) ? Absolute(path) : "";
}

std::string FindProgram(const std::string& homeDir, const std::string& name) {
  std::string path = name.starts_with('/') ? name : InBin(homeDir, name);
  if (path.empty() || !IsRegularFile(path) || ::access(path.c_str(), X_OK) != 0) return "";
  return path;
}

void Redirect(posix_spawn_file_actions_t& actions, const Launch& launch) {
  if (launch.stdio == Stdio::kTerminal) return;
  if (launch.stdio == Stdio::kDescriptor) {
    posix_spawn_file_actions_adddup2(&actions, launch.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, launch.fd, 1);
  } else if (launch.stdio == Stdio::kDevice) {
    posix_spawn_file_actions_addopen(&actions, 0, launch.device.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
}

// Default signal handling (the node may ignore some) and, except for a program on the
// terminal, a process group of its own so that a hang-up reaches everything it started.
// A program on the terminal stays in the node's group, where the terminal's foreground is.
void SetAttributes(posix_spawnattr_t& attr, bool ownGroup) {
  sigset_t all, none;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (ownGroup) flags |= POSIX_SPAWN_SETPGROUP;
  posix_spawnattr_setflags(&attr, flags);
  posix_spawnattr_setpgroup(&attr, 0);
}

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const auto& t : texts) pointers.push_back(const_cast<char*>(t.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program in homeDir (or startDir) with none of the node's other descriptors.
std::optional<pid_t> Spawn(const ProgramContext& ctx, const Launch& launch) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  Redirect(actions, launch);
  const std::string& start = ctx.startDir.empty() ? ctx.homeDir : ctx.startDir;
  if (!start.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.c_str());
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  SetAttributes(attr, launch.stdio != Stdio::kTerminal);

  std::vector<std::string> env = ProgramEnvironment(ctx);
  std::vector<char*> argp = Pointers(launch.argv), envp = Pointers(env);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, launch.path.c_str(), &actions, &attr, argp.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  return pid;
}

// Gives the sysop's terminal to the program for the duration, and keeps the keyboard's
// interrupt keys from ending the node meanwhile.
class TerminalHandOver {
 public:
  explicit TerminalHandOver(const ProgramContext& ctx)
      : resume_(ctx.takesTerminal ? ctx.resumeConsole : nullptr) {
    if (!ctx.takesTerminal) return;
    active_ = true;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
    if (ctx.suspendConsole) ctx.suspendConsole();
    // The console's own screen is gone while the program has the terminal.
    if (ctx.consoleOnTerminal && !ctx.terminalNotice.empty()) {
      const std::string notice = "\r\n" + ctx.terminalNotice + "\r\n";
      const ssize_t written = ::write(STDOUT_FILENO, notice.data(), notice.size());
      (void)written;  // a notice that does not show stops nothing
    }
  }
  ~TerminalHandOver() {
    if (!active_) return;
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
    if (resume_) resume_();
  }
  TerminalHandOver(const TerminalHandOver&) = delete;
  TerminalHandOver& operator=(const TerminalHandOver&) = delete;

 private:
  std::function<void()> resume_;
  bool active_ = false;
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

// Owns a descriptor for the length of a run.
struct FdScope {
  ~FdScope() {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
};

// A door's text is translated for the caller only while it runs.
struct TextRelayScope {
  TextRelayScope(Line& l, bool on) : line(l) { line.SetTextRelay(on); }
  ~TextRelayScope() { line.SetTextRelay(false); }
  Line& line;
};

ProgramResult Finished(ChildProcess& child, ProgramEnd end) {
  return ProgramResult{child.ExitStatus(), end};
}

ProgramResult RunRelayed(const ProgramContext& ctx, Launch& launch, Line& line) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return {};
  FdScope node{pair[0]};
  std::optional<pid_t> pid;
  {
    // Only the program keeps its end open, so its exit reads as the end of its output.
    FdScope program{pair[1]};
    launch.stdio = Stdio::kDescriptor;
    launch.fd = program.fd;
    pid = Spawn(ctx, launch);
  }
  if (!pid) return {};
  ChildProcess child(*pid, true);
  TextRelayScope text(line, ctx.talksText);
  ProgramEnd end =
      RelayProgram(line, node.fd, child, RelayLimits{ctx.deadlineMs, ctx.idleMs}, ctx.mirror);
  return Finished(child, end);
}

// The serial device itself is the program's stdin and stdout.
ProgramResult RunOnDevice(const ProgramContext& ctx, Launch& launch, Line& line) {
  FdScope status;
  if (line.DeviceFd() >= 0) {
    launch.stdio = Stdio::kDescriptor;
    launch.fd = line.DeviceFd();
  } else {
    // The port is released: the program opens the device for itself, and the node keeps
    // a descriptor that it never reads, for the carrier only.
    launch.stdio = Stdio::kDevice;
    launch.device = line.DevicePath();
    status.fd = ::open(launch.device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  std::optional<pid_t> pid = Spawn(ctx, launch);
  if (!pid) return {};
  ChildProcess child(*pid, true);
  ProgramEnd end =
      WatchProgram(status.fd >= 0 ? status.fd : line.DeviceFd(), child, ctx.deadlineMs);
  return Finished(child, end);
}

ProgramResult RunLaunchOnLine(const ProgramContext& ctx, Launch& launch, Line& line) {
  bool device = line.DeviceFd() >= 0 || (!line.IsOpen() && !line.DevicePath().empty());
  return device ? RunOnDevice(ctx, launch, line) : RunRelayed(ctx, launch, line);
}

// Waits until the program connects to `listenFd` (the connection in `fd`), ends, or the caller
// hangs up or runs out of time, which end the program. A connection from another user's
// process is closed and the wait goes on.
ProgramEnd AwaitConnection(Line& line, int listenFd, ChildProcess& child, long long deadlineMs,
                           int& fd) {
  while (!child.Exited()) {
    if (!line.Carrier()) {
      child.HangUp(kProgramGraceMs);
      return ProgramEnd::CarrierLost;
    }
    if (DeadlinePassed(deadlineMs)) {
      child.HangUp(kProgramGraceMs);
      return ProgramEnd::TimeUp;
    }
    child.AwaitExit(kProgramWatchMs, listenFd, POLLIN);
    fd = AcceptTcp(listenFd);
    if (fd >= 0 && LoopbackPeerIsOwnUser(fd)) return ProgramEnd::Exited;
    if (fd >= 0) ::close(fd);  // someone else on this machine: not the program
    fd = -1;
  }
  child.EndGroup(kProgramGraceMs);
  return ProgramEnd::Exited;
}

int Run(const ProgramContext& ctx, Launch launch) {
  TerminalHandOver terminal(ctx);
  if (ctx.takesTerminal) launch.stdio = Stdio::kTerminal;
  std::optional<pid_t> pid = Spawn(ctx, launch);
  if (!pid) return -1;
  ChildProcess child(*pid, launch.stdio != Stdio::kTerminal);
  child.Wait();
  return child.ExitStatus();
}

void ReportEnd(const ProgramContext& ctx, const std::string& name, ProgramEnd end) {
  std::string note = ProgramEndNote(name, end);
  if (ctx.log && !note.empty()) ctx.log(note);
}

}  // namespace

std::string ProgramFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? "" : self.parent_path().string();
}

std::vector<std::string> ProgramEnvironment(const ProgramContext& ctx) {
  const std::pair<std::string_view, std::string> own[] = {{"TOLVAN_NODE=", ctx.node},
                                                          {"TOLVAN_PORT=", ctx.port},
                                                          {"TOLVAN_SPEED=", ctx.speed},
                                                          {"TOLVAN_HOME=", Absolute(ctx.homeDir)},
                                                          {"TOLVAN_CHARSET=", ctx.charset},
                                                          {"TOLVAN_PROGRAMS=", ProgramFolder()}};
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view entry(*e);
    bool replaced = false;
    for (const auto& [key, value] : own) replaced = replaced || entry.starts_with(key);
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& [key, value] : own) env.push_back(std::string(key) + value);
  for (const std::string& entry : ctx.extraEnvironment) {
    const std::string key = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&key](const std::string& e) { return e.starts_with(key); });
    env.push_back(entry);
  }
  return env;
}

int RunProgram(const ProgramContext& ctx, const std::vector<std::string>& argv, Line* relay) {
  if (relay != nullptr) return RunOnLine(ctx, argv, *relay).status;
  if (argv.empty()) return -1;
  Launch launch{FindProgram(ctx.homeDir, argv[0]), argv};
  if (launch.path.empty()) return -1;
  return Run(ctx, std::move(launch));
}

ProgramResult RunOnLine(const ProgramContext& ctx, const std::vector<std::string>& argv,
                        Line& line) {
  if (argv.empty()) return {};
  Launch launch{FindProgram(ctx.homeDir, argv[0]), argv};
  if (launch.path.empty()) return {};
  ProgramResult result = RunLaunchOnLine(ctx, launch, line);
  ReportEnd(ctx, argv[0], result.end);
  return result;
}

ProgramResult RunOnLineBySocket(const ProgramContext& ctx, const std::vector<std::string>& argv,
                                Line& line, int listenFd) {
  if (argv.empty()) return {};
  Launch launch{FindProgram(ctx.homeDir, argv[0]), argv};
  if (launch.path.empty()) return {};
  std::optional<pid_t> pid = Spawn(ctx, launch);
  if (!pid) return {};
  ChildProcess child(*pid, true);
  FdScope connection;
  ProgramEnd end = AwaitConnection(line, listenFd, child, ctx.deadlineMs, connection.fd);
  if (connection.fd >= 0) {
    TextRelayScope text(line, ctx.talksText);
    end = RelayProgram(line, connection.fd, child, RelayLimits{ctx.deadlineMs, ctx.idleMs},
                       ctx.mirror);
  }
  ReportEnd(ctx, argv[0], end);
  return Finished(child, end);
}

bool ProgramInstalled(const ProgramContext& ctx, const std::string& name) {
  return !FindProgram(ctx.homeDir, name).empty();
}

int RunCommandFile(const ProgramContext& ctx, const std::string& name, Line* relay) {
  std::string file = InBin(ctx.homeDir, name);
  if (file.empty()) return -1;
  Launch launch{"/bin/sh", {"/bin/sh", file}};
  if (relay != nullptr) {
    ProgramResult result = RunLaunchOnLine(ctx, launch, *relay);
    ReportEnd(ctx, name, result.end);
    return result.status;
  }
  return Run(ctx, std::move(launch));
}

}  // namespace tolvan

// Starting external programs. There is never a shell between the node and a program (except
// for the sysop's own command files), so every argument reaches the program as it stands.
#include "lines/programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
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
  bool endsWithNode = false;  // a program on the caller's line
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

// Between fork and exec only async-signal-safe calls are made.
bool OpenAs(int target, const char* path, int flags) {
  int fd = ::open(path, flags);
  if (fd < 0) return false;
  if (fd != target) {
    if (::dup2(fd, target) < 0) return false;
    ::close(fd);
  }
  return true;
}

bool Redirect(const Launch& launch) {
  if (launch.stdio == Stdio::kTerminal) return true;
  if (launch.stdio == Stdio::kDescriptor) {
    if (::dup2(launch.fd, 0) < 0 || ::dup2(launch.fd, 1) < 0) return false;
  } else if (launch.stdio == Stdio::kDevice) {
    if (!OpenAs(0, launch.device.c_str(), O_RDWR | O_NOCTTY) || ::dup2(0, 1) < 0) return false;
  } else if (!OpenAs(0, "/dev/null", O_RDONLY) || !OpenAs(1, "/dev/null", O_WRONLY)) {
    return false;
  }
  return OpenAs(2, "/dev/null", O_WRONLY);
}

// Default signal handling (the node may ignore some) and nothing blocked.
void DefaultSignals() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The child's side: except for a program on the terminal, a process group of its own so that a
// hang-up reaches everything it started (a program on the terminal stays in the node's group,
// where the terminal's foreground is). A program on the caller's line dies with the node,
// however the node ends: nobody is left to talk to, and a DOSBox would run on for ever. What
// fails before the program runs is written to `report` as an errno.
[[noreturn]] void BecomeProgram(const Launch& launch, const char* start, char* const* argv,
                                char* const* envp, int report, pid_t node) {
  DefaultSignals();
  bool ready = Redirect(launch) && (start == nullptr || ::chdir(start) == 0);
  if (ready && launch.stdio != Stdio::kTerminal) ready = ::setpgid(0, 0) == 0;
  if (ready && launch.endsWithNode) {
    ready = ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0;
    if (::getppid() != node) ::_exit(127);  // the node ended before the line was set
  }
  if (ready) {
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(launch.path.c_str(), argv, envp);
  }
  const int error = errno;
  ssize_t written = ::write(report, &error, sizeof error);
  (void)written;
  ::_exit(127);
}

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const auto& t : texts) pointers.push_back(const_cast<char*>(t.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program in homeDir (or startDir) with none of the node's other descriptors.
std::optional<pid_t> Spawn(const ProgramContext& ctx, const Launch& launch) {
  const std::string& start = ctx.startDir.empty() ? ctx.homeDir : ctx.startDir;
  std::vector<std::string> env = ProgramEnvironment(ctx);
  std::vector<char*> argp = Pointers(launch.argv), envp = Pointers(env);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t node = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0)
    BecomeProgram(launch, start.empty() ? nullptr : start.c_str(), argp.data(), envp.data(),
                  report[1], node);
  ::close(report[1]);
  int error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (pid < 0) return std::nullopt;
  if (got > 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
  }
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
    launch.endsWithNode = true;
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
  launch.endsWithNode = true;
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
    if (const ProgramEnd due = EndDue(deadlineMs); due != ProgramEnd::Exited) {
      child.HangUp(kProgramGraceMs);
      return due;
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

std::string InstalledFolder(const std::string& name, const std::string& marker,
                            const std::string& fallback) {
  const std::string program = ProgramFolder();
  if (program.empty()) return fallback;
  std::error_code ec;
  const std::filesystem::path installed =
      std::filesystem::path(program).parent_path() / "share/tolvan" / name;
  return std::filesystem::exists(installed / marker, ec) ? installed.string() : fallback;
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
  launch.endsWithNode = true;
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

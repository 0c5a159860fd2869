/*
 * Runs the tmux client once for each operation and waits for it to finish, collecting what it
 * prints. The session itself lives in a tmux server on a socket name private to this object, so
 * the object keeps just that name and two flags. The constructor starts server and session in one
 * command; the other calls address the session by its fixed name, and killing the server ends
 * everything.
 */
#include "harness/tmux_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace tolvan::test {

namespace {

constexpr const char* kSession = "tolvan";
constexpr int kPollMs = 50;

// Our environment without TMUX, so a test run from inside tmux still starts its own server.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // The five characters compared include the '=', so a variable such as TMUX_TMPDIR is still
    // passed on.
    if (std::strncmp(*e, "TMUX=", 5) != 0) env.emplace_back(*e);
  }
  return env;
}

// The pointers borrow the strings' own buffers, so `texts` must outlive their use and stay
// unchanged. The closing null marks the end of the list, as the exec family expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// Runs a program with its output collected; exit status 127 when it cannot be started.
std::string RunCollect(std::vector<std::string> argv, int* status) {
  int pipeFds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the program; the copies that dup2 makes
  // on 1 and 2 do not inherit the flag and stay open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    if (status) *status = 127;
    return "";
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  std::vector<std::string> env = ChildEnvironment();
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, Pointers(argv).data(),
                        Pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  // Our copy of the write end must go before the read loop, or the pipe would never report its
  // end.
  close(pipeFds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  // Reading to the end comes before waitpid: a program that fills the pipe would block and never
  // exit if nobody read. An interrupted read is simply tried again.
  while (rc == 0 && (n = read(pipeFds[0], buf, sizeof buf)) != 0) {
    if (n > 0)
      out.append(buf, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(pipeFds[0]);
  int wstatus = 0;
  if (rc == 0) waitpid(pid, &wstatus, 0);
  // 127 means the program was not started, 128 that it did not exit normally (a signal), anything
  // else is its own exit status.
  if (status) *status = rc != 0 ? 127 : WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128;
  return out;
}

}  // namespace

bool TmuxDriver::Available() {
  int status = 0;
  RunCollect({"tmux", "-V"}, &status);
  return status == 0;
}

TmuxDriver::TmuxDriver(const std::vector<std::string>& argv, const TmuxOptions& options) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at once, the counter separates drivers within
  // one program.
  socket_ = "tolvan-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // The options go in before the session exists, so they hold from the program's first byte.
  std::vector<std::string> args = {"-f",
                                   "/dev/null",
                                   "start-server",
                                   ";",
                                   "set-option",
                                   "-g",
                                   "default-terminal",
                                   options.term,
                                   ";",
                                   "set-option",
                                   "-g",
                                   "remain-on-exit",
                                   "on",
                                   ";",
                                   "new-session",
                                   "-d",
                                   "-s",
                                   kSession,
                                   "-x",
                                   std::to_string(options.cols),
                                   "-y",
                                   std::to_string(options.rows),
                                   "-c",
                                   options.workDir,
                                   "-e",
                                   "LANG=C.UTF-8",
                                   "-e",
                                   "LC_ALL=C.UTF-8"};
  for (const auto& e : options.env) {
    args.push_back("-e");
    args.push_back(e);
  }
  // Ends tmux's own options, so arguments of the program that begin with a dash are left to the
  // program.
  args.push_back("--");
  args.insert(args.end(), argv.begin(), argv.end());
  int status = 0;
  Tmux(args, &status);
  started_ = status == 0;
}

TmuxDriver::~TmuxDriver() {
  Kill();
}

std::string TmuxDriver::Tmux(std::vector<std::string> args, int* status) {
  args.insert(args.begin(), {"tmux", "-L", socket_});
  return RunCollect(std::move(args), status);
}

void TmuxDriver::SendKeys(const std::string& keyName) {
  Tmux({"send-keys", "-t", kSession, keyName});
}

void TmuxDriver::SendText(const std::string& text) {
  // With -l tmux takes the text as characters; without it a text such as "Enter" would be pressed
  // as that key.
  Tmux({"send-keys", "-t", kSession, "-l", text});
}

std::string TmuxDriver::Capture(bool colours) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", kSession};
  if (colours) args.push_back("-e");
  return Tmux(args);
}

bool TmuxDriver::WaitFor(const std::string& text, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The screen is looked at before the clock, so even a time-out of 0 gets one capture.
    if (Capture().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // With no descriptors to watch, poll is just a sleep.
    poll(nullptr, 0, kPollMs);
  }
}

void TmuxDriver::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", kSession, "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

bool TmuxDriver::Exited(int* status) {
  std::string out =
      Tmux({"display-message", "-p", "-t", kSession, "#{pane_dead} #{pane_dead_status}"});
  // The reply is the dead flag, a space and the status: "1 3" gives true and 3, while a reply
  // starting with "0 " means the program still runs. An empty reply from a failed command counts
  // as not exited.
  if (out.rfind("1 ", 0) != 0) return false;
  if (status) *status = std::atoi(out.c_str() + 2);
  return true;
}

void TmuxDriver::Kill() {
  // The destructor calls this too, so an earlier explicit Kill must make the second one do
  // nothing.
  if (killed_) return;
  Tmux({"kill-server"});
  killed_ = true;
  started_ = false;
}

}  // namespace tolvan::test

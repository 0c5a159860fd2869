/*
 * Starts programs with posix_spawn and looks them up again through /proc. RunToEnd gathers output
 * through a pipe and returns after the program ends, while StartOnSocket returns at once and
 * leaves the pid to the caller. ProcessesWith uses ProcessGone to leave out zombies, and
 * NoProcessWith polls it.
 */
#include "harness/run_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

extern char** environ;

namespace tolvan::test {

ProgramRun RunToEnd(const std::vector<std::string>& argv) {
  ProgramRun run;
  int fds[2];
  // An empty command or a failed pipe returns the default status of -1.
  if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return run;
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copies on 1 and 2 survive exec; the pipe's own descriptors are close-on-exec.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this end stayed open here, the read below would never see end of file.
  close(fds[1]);
  char buffer[4096];
  ssize_t n;
  // Reading comes before waitpid, since a program facing a full pipe would block and never exit.
  while (rc == 0 && (n = read(fds[0], buffer, sizeof buffer)) != 0) {
    if (n > 0)
      run.output.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(fds[0]);
  if (rc != 0) {
    run.status = 127;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal is reported as a shell does: SIGTERM, 15, gives 143.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

pid_t StartOnSocket(const std::vector<std::string>& argv, const std::string& dir, int fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 0);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

bool ProcessGone(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), {});
  // The state letter follows the last ')': in "7 (a) b) Z 1" the name itself holds one, so
  // searching from the front would misread it.
  size_t close = all.rfind(')');
  return close != std::string::npos && close + 2 < all.size() && all[close + 2] == 'Z';
}

std::vector<pid_t> ProcessesWith(const std::string& piece) {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return pids;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::string(entry->d_name) + "/cmdline");
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Arguments in cmdline are separated by zero bytes, so a piece with a space between two
    // arguments does not match.
    if (cmdline.find(piece) != std::string::npos && !ProcessGone(pid)) pids.push_back(pid);
  }
  closedir(proc);
  return pids;
}

bool NoProcessWith(const std::string& piece, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ProcessesWith(piece).empty()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    usleep(50 * 1000);
  }
  return true;
}

}  // namespace tolvan::test

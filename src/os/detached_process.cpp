#include "os/detached_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvan {

namespace {

// Between fork and exec only async-signal-safe calls: a failure goes to the starter as its
// errno value through `report`, which the exec closes.
[[noreturn]] void Fail(int report) {
  int failure = errno;
  if (write(report, &failure, sizeof failure) < 0) {
    // the starter then sees the pipe close and takes the start as made
  }
  _exit(127);
}

[[noreturn]] void BecomeProgram(char* const* argv, const char* dir, const char* outputPath,
                                int report) {
  // Above the standard descriptors, so that setting them up cannot close it.
  if (report < 3 && (report = fcntl(report, F_DUPFD_CLOEXEC, 3)) < 0) _exit(127);
  int in = open("/dev/null", O_RDONLY);
  int out = open(outputPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (in < 0 || out < 0 || chdir(dir) != 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
      dup2(out, 2) < 0)
    Fail(report);
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Nothing of the starter's stays open in the program.
  if (report > 3) close_range(3, static_cast<unsigned>(report) - 1, 0);
  close_range(static_cast<unsigned>(report) + 1, ~0U, 0);
  execvp(argv[0], argv);
  Fail(report);
}

// The first child leads the new session and leaves at once; its child, which can never take
// a controlling terminal again, becomes the program.
[[noreturn]] void StartInNewSession(char* const* argv, const char* dir, const char* outputPath,
                                    int report) {
  if (setsid() < 0) Fail(report);
  const pid_t program = fork();
  if (program < 0) Fail(report);
  if (program > 0) _exit(0);
  BecomeProgram(argv, dir, outputPath, report);
}

}  // namespace

bool StartDetached(const std::vector<std::string>& argvIn, const std::string& dir,
                   const std::string& outputPath, std::string& error) {
  std::vector<std::string> words = argvIn;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int report[2];
  if (words.empty() || pipe2(report, O_CLOEXEC) != 0) {
    error = words.empty() ? "no program named" : std::strerror(errno);
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    StartInNewSession(argv.data(), dir.c_str(), outputPath.c_str(), report[1]);
  }
  const int forkError = errno;
  close(report[1]);
  int failure = child < 0 ? forkError : 0;
  if (child > 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Blocks until the program's exec closes the pipe, or a failure comes through it.
    ssize_t got;
    while ((got = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof failure)) failure = 0;
  }
  close(report[0]);
  if (failure != 0) error = std::strerror(failure);
  return failure == 0;
}

}  // namespace tolvan

#pragma once
// Runs a program for a test: to its end, collecting what it writes, or over a socket that
// stands for the line, as a terminal program runs a transfer program.
#include <sys/types.h>

#include <string>
#include <vector>

namespace tolvan::test {

struct ProgramRun {
  int status = -1;     // exit status; 127 when it could not be started
  std::string output;  // standard output and standard error together
};

ProgramRun RunToEnd(const std::vector<std::string>& argv);

// Starts `argv` (a path, not looked up) in `dir` with `fd` as its standard input and output
// and its standard error on /dev/null; its pid, or -1 when it could not be started.
pid_t StartOnSocket(const std::vector<std::string>& argv, const std::string& dir, int fd);

// True when `pid` has gone, or is a zombie left for a parent that is not ours to reap.
bool ProcessGone(pid_t pid);

// The live processes whose command line holds `piece`.
std::vector<pid_t> ProcessesWith(const std::string& piece);

// Waits up to `timeoutMs` until no live process's command line holds `piece`.
bool NoProcessWith(const std::string& piece, int timeoutMs);

}  // namespace tolvan::test

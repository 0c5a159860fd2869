#include "harness/socket_line.h"

#include <fcntl.h>
#include <unistd.h>

namespace tolvan::test {

// Starts `argv` as the caller's side of the line on `fd`, working in `dir`.
pid_t StartCaller(int fd, const std::string& dir, std::vector<std::string> argv) {
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 0);
    dup2(fd, 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

}  // namespace tolvan::test

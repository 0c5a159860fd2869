/*
 * Runs a node script as a child process and turns its end into one number for the test. The pid
 * from StartBrowser must be handed to WaitBrowser, which reaps the child on both of its ways out.
 */
#include "harness/browser_script.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace tolvan::test {

namespace {

const std::string kScripts = TOLVAN_SOURCE_DIR "/tests/web/";
const std::string kPuppeteer = TOLVAN_SOURCE_DIR "/tests/web/node_modules/puppeteer-core";

}  // namespace

// `why` must come in empty, because the answer is read from it; when both are missing, the npm
// text replaces the first.
bool BrowserMissing(std::string& why) {
  if (!std::filesystem::exists("/usr/bin/chromium")) why = "no chromium (scripts/install-deps.sh)";
  if (!std::filesystem::exists(kPuppeteer)) why = "no npm packages (scripts/install-deps.sh)";
  return !why.empty();
}

pid_t StartBrowser(const std::string& script, const std::vector<std::string>& args,
                   const std::string& out) {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<std::string> all = {"node", kScripts + script};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("node", argv.data());
    // Reached only when execvp fails; _exit keeps the child from running the test's own exit
    // handlers.
    _exit(127);
  }
  return pid;
}

int WaitBrowser(pid_t browser, TestCaller* caller, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    int status = 0;
    // 128 stands for a script ended by a signal.
    if (waitpid(browser, &status, WNOHANG) == browser)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    if (caller)
      caller->Drain(50);
    else
      usleep(50 * 1000);
  }
  kill(browser, SIGTERM);
  waitpid(browser, nullptr, 0);
  return -1;
}

}  // namespace tolvan::test

#include "harness/ssh_caller.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "os/files.h"
#include "os/socket_util.h"

namespace tolvan::test {

SshCaller::SshCaller(int port, const SshOptions& ssh, CallerOptions options) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    throw std::runtime_error("socketpair failed");
  errPath_ = ssh.knownHosts + ".stderr";
  // The options shut out the user's own configuration, force a terminal although input is a
  // socket, turn off the escape character so that every typed byte reaches the node, and prevent
  // prompts nobody would answer.
  std::vector<std::string> args = {
      "ssh",
      "-tt",
      "-F",
      "/dev/null",
      "-e",
      "none",
      "-p",
      std::to_string(port),
      "-o",
      std::string("StrictHostKeyChecking=") + (ssh.strictHostKey ? "yes" : "accept-new"),
      "-o",
      "UserKnownHostsFile=" + ssh.knownHosts,
      "-o",
      "BatchMode=yes",
      "-o",
      "LogLevel=ERROR",
      "-o",
      "PubkeyAuthentication=no"};
  if (!ssh.fromHost.empty()) args.insert(args.end(), {"-b", ssh.fromHost});
  args.push_back(ssh.user + "@127.0.0.1");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(pair[1], 0);
    dup2(pair[1], 1);
    if (err >= 0) dup2(err, 2);
    setenv("TERM", ssh.term.c_str(), 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("ssh", argv.data());
    _exit(127);
  }
  // With this copy still open, the test's end would not see end of file when the client exits.
  close(pair[1]);
  fcntl(pair[0], F_SETFL, fcntl(pair[0], F_GETFL) | O_NONBLOCK);
  // The client does the ssh framing itself, so the socket carries plain bytes whatever the caller
  // asked for.
  options.telnet = false;
  caller_ = std::make_unique<TestCaller>(AdoptedFd{pair[0]}, options);
}

SshCaller::~SshCaller() {
  // Closing the socket first gives the client end of file and a chance to leave by itself; SIGKILL
  // follows only after two seconds.
  caller_.reset();
  if (Wait(2000) == -1 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string SshCaller::Errors() const {
  return TryReadFile(errPath_).value_or("");
}

int SshCaller::Wait(int timeoutMs) {
  // Once reaped, the pid may belong to another process, so the kept status answers instead.
  if (pid_ <= 0) return status_;
  for (int waited = 0;; waited += 20) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    // The test comes after waitpid, so a timeout of 0 still checks once.
    if (waited >= timeoutMs) return -1;
    poll(nullptr, 0, 20);
  }
}

bool SshClientAvailable() {
  return access("/usr/bin/ssh", X_OK) == 0 || access("/usr/local/bin/ssh", X_OK) == 0;
}

// /proc/net/tcp lists "local_address rem_address st" with the port in hex and 0A = LISTEN.
bool WaitListening(int port, int timeoutMs) {
  char wanted[16];
  // Port 2222 becomes ":08AE", the form the table uses.
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    std::ifstream in("/proc/net/tcp");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == wanted)
        return true;
    }
    poll(nullptr, 0, 20);
  }
  return false;
}

}  // namespace tolvan::test

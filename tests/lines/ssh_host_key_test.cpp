#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness/test_node.h"
#include "lines/line.h"
#include "lines/ssh_link.h"
#include "lines/virtual_modem.h"

namespace tolvan::test {
namespace {

mode_t Mode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(SshHostKey, MadeOnceOwnerOnlyAndKeptByLaterStarts) {
  TempDir dir;
  LineOptions options;
  options.homeDir = dir.path();
  const std::string key = dir.path() + "/" + kSshHostKeyName;
  EXPECT_NE(dynamic_cast<VirtualModem*>(MakeLine("ssh:127.0.0.1:2222", options).get()), nullptr);
  EXPECT_EQ(Mode(key), 0600u);
  const std::string first = dir.Read(kSshHostKeyName);
  EXPECT_TRUE(first.starts_with("-----BEGIN OPENSSH PRIVATE KEY-----")) << first;
  MakeLine("ssh:127.0.0.1:2222", options);
  EXPECT_EQ(dir.Read(kSshHostKeyName), first);
}

TEST(SshHostKey, NodesStartingTogetherShareOneKey) {
  TempDir dir;
  const std::string key = dir.path() + "/" + kSshHostKeyName;
  std::vector<pid_t> nodes;
  for (int i = 0; i < 4; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      try {
        EnsureSshHostKey(key);
        _exit(0);
      } catch (...) {
        _exit(1);
      }
    }
    nodes.push_back(pid);
  }
  for (pid_t pid : nodes) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Mode(key), 0600u);
  const std::string made = dir.Read(kSshHostKeyName);
  EnsureSshHostKey(key);
  EXPECT_EQ(dir.Read(kSshHostKeyName), made);
  // No half-made keys are left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(WebLine, APortMapValueMakesAWebModem) {
  LineOptions options;
  EXPECT_NE(dynamic_cast<VirtualModem*>(MakeLine("web:127.0.0.1:8023", options).get()), nullptr);
  EXPECT_THROW(MakeLine("web:127.0.0.1", options), std::invalid_argument);
}

}  // namespace
}  // namespace tolvan::test

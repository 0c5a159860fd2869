/*
 * Sets up a throwaway board directory and a node over fakes, relying on declaration order so that
 * the directory and the fakes exist before the node takes them, and removes the directory along
 * with the object.
 */
#include "harness/test_node.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "os/files.h"

namespace fs = std::filesystem;

namespace tolvan::test {

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs a writable string.
  std::string templ = (fs::temp_directory_path() / "tolvan-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  // With an error_code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& contents) const {
  fs::path p = fs::path(path_) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << contents;
  return p.string();
}

std::string TempDir::Read(const std::string& relative) const {
  // A file that cannot be read and an empty one both give "".
  return TryReadFile((fs::path(path_) / relative).string()).value_or("");
}

TestNode::TestNode() : node(line, console, clock, dir.path()) {
  for (const char* sub : {"user", "data", "msgs", "text", "TEXT", "bin"})
    fs::create_directories(fs::path(dir.path()) / sub);
  node.settings.passwordOpsLimit = 1;
  node.settings.passwordMemLimitKb = 8;
  node.settings.timeScale = 0;
  node.config.homeDir = dir.path();
  node.config.comPort = "COM1:2400";
  node.config.dailyMinutes = 60;
  node.config.eventTime = "04:00";
  for (int i = 1; i <= 18; ++i) node.special.line[i] = "[special " + std::to_string(i) + "]";
  line.open = true;
}

}  // namespace tolvan::test

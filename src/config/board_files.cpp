#include "config/board_files.h"

#include <cctype>

#include "os/files.h"

namespace tolvan {

namespace {

// The home directory on disk: an absolute path as it stands, a relative one below the
// working directory. A DOS drive path ("C:\BBS") from an old installation names the board the
// node runs in, which is the working directory.
std::string HomeBase(const std::string& workDir, const std::string& homeDir) {
  if (homeDir.empty()) return workDir;
  if (homeDir[0] == '/') return homeDir;
  if (homeDir.size() >= 2 && std::isalpha(static_cast<unsigned char>(homeDir[0])) &&
      homeDir[1] == ':')
    return workDir;
  return ResolvePath(workDir, homeDir);
}

}  // namespace

std::string BoardFiles::HomePath(const std::string& relative) const {
  return ResolvePath(HomeBase(workDir, config.homeDir), relative);
}

std::string BoardFiles::WorkPath(const std::string& name) const {
  return ResolvePath(workDir, name);
}

}  // namespace tolvan

#include "node/node.h"

#include <cctype>

#include "platform/files.h"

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

std::string Node::HomePath(const std::string& relative) const {
  return ResolvePath(HomeBase(workDir, config.homeDir), relative);
}

std::string Node::WorkPath(const std::string& name) const { return ResolvePath(workDir, name); }

ProgramContext MakeProgramContext(Node& node) {
  ProgramContext context;
  context.homeDir = node.HomePath("");
  context.node = node.NodeId();
  context.port = node.config.PortName();
  context.speed = node.call.connectSpeed;
  context.console = &node.console;
  return context;
}

void Node::ResetCall() {
  call = CallState{};
  user = UserRecord{};
  ext = UserExtension{};
  call.noHangUp = commandLine.noHangUp;
  line.SetUtf8(false);  // each caller's charset is found anew
}

}  // namespace tolvan

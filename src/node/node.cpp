#include "node/node.h"

#include <algorithm>
#include <cctype>

#include "platform/files.h"
#include "platform/socket_util.h"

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
  // A program on the caller's line may use what is left of the caller's time, no more.
  if (node.call.online && node.call.userLoaded) {
    long long minutes = std::max(node.call.minutesLeft, 0);
    context.deadlineMs = MonotonicMs() + minutes * 60000;
  }
  context.log = [&node](const std::string& text) { node.WriteLog(text); };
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

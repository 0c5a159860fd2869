#include "doors/dos_door.h"

#include <unistd.h>

#include "doors/drop_files.h"
#include "os/files.h"
#include "os/socket_util.h"

namespace tolvan {

namespace {

// Owns the listening socket for the length of the run.
struct ListenScope {
  ~ListenScope() {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
};

bool Carriable(const std::string& text) {
  return text.find_first_of("\"\r\n") == std::string::npos;
}

// The drive D: is the folder of the drop file the door reads, so the 52-line DOOR.SYS and
// the short door.sys never meet on one DOS drive.
std::string DropDrive(const Node& node, const DoorEntry& door) {
  const std::string file = DropFilePath(node, door.dropFile);
  return AbsolutePath(file.substr(0, file.rfind('/')));
}

}  // namespace

std::string DosBoxConfig(const std::string& doorFolder, const std::string& dropFolder,
                         const std::string& command, int port) {
  if (!Carriable(doorFolder) || !Carriable(dropFolder) || !Carriable(command) || command.empty())
    return "";
  // No sound devices and no window; transparent: COM1 passes the bytes alone, without the
  // handshake lines of a null-modem cable.
  return "[sdl]\nfullscreen=false\noutput=surface\n"
         "[dosbox]\nmemsize=16\n"
         "[cpu]\ncycles=auto\n"
         "[mixer]\nnosound=true\n"
         "[sblaster]\nsbtype=none\n"
         "[gus]\ngus=false\n"
         "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         "[midi]\nmpu401=none\n"
         "[serial]\nserial1=nullmodem server:127.0.0.1 port:" +
         std::to_string(port) +
         " transparent:1\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
         "[autoexec]\nmount c \"" +
         doorFolder + "\"\nmount d \"" + dropFolder + "\"\nc:\n" + command + "\nexit\n";
}

ProgramResult RunDosDoor(Node& node, const DoorEntry& door) {
  const std::string folder = AbsolutePath(node.HomePath(door.folder));
  if (door.folder.empty() || !FolderExists(folder)) return {};
  ListenScope listener;
  int port = 0;
  listener.fd = ListenLoopback(port);
  const std::string config = DosBoxConfig(folder, DropDrive(node, door), door.command, port);
  if (config.empty()) return {};
  const std::string configPath = DropFolder(node) + "/dosbox.conf";
  WritePrivateFile(configPath, config);
  LineProgram how;
  how.environment = DropFileEnvironment(node, door.dropFile);
  how.environment.push_back("SDL_VIDEODRIVER=dummy");
  how.environment.push_back("SDL_AUDIODRIVER=dummy");
  how.listenFd = listener.fd;
  ProgramResult result =
      RunWithLine(node, {node.settings.dosboxProgram, "-conf", AbsolutePath(configPath)}, how);
  RemoveFile(configPath);
  return result;
}

}  // namespace tolvan

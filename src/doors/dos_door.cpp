/*
 * Runs a DOS program inside DOSBox with the caller on its first serial port. RunDosDoor checks
 * that the door is there, opens a loopback socket, copies one drop file into a folder of its own,
 * and puts the port and the folders into a configuration text. RunWithLine then starts DOSBox on
 * that text and is handed the listening socket. The drop files must be written beforehand, because
 * the copy is taken from them.
 */
#include "doors/dos_door.h"

#include <unistd.h>

#include "doors/drop_files.h"
#include "lines/programs.h"
#include "os/files.h"
#include "os/socket_util.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

// Owns the listening socket for the length of the run.
struct ListenScope {
  ~ListenScope() {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
};

// The drive D: holds a copy of the one drop file the door reads, under its DOS name: a door
// that looks for another file finds none rather than the wrong one (the short door.sys is
// DOOR.SYS to DOS, as is the 52-line file).
class DosDrive {
 public:
  DosDrive(const Node& node, const std::string& dropFile)
      : folder_(DropFolder(node) + "/dos"), file_(folder_ + "/" + ToUpper(dropFile)) {
    MakePrivateDirectory(folder_);
    // A drop file that cannot be read leaves D: empty, and the run goes on.
    const auto text = TryReadFile(DropFilePath(node, dropFile));
    if (text) WritePrivateFile(file_, *text);
  }
  ~DosDrive() {
    try {
      // An exception leaving a destructor would end the whole process, so a failed removal is
      // swallowed; rmdir then leaves a folder that is not empty where it is.
      RemoveFile(file_);
    } catch (...) {
      // the next run writes it afresh
    }
    ::rmdir(folder_.c_str());
  }
  DosDrive(const DosDrive&) = delete;
  DosDrive& operator=(const DosDrive&) = delete;
  std::string Folder() const { return AbsolutePath(folder_); }

 private:
  // Declared before file_, because members are initialised in this order and file_ is built from
  // folder_.
  std::string folder_;
  std::string file_;
};

// Folders stand between quotes in the mount lines and the command on a line of its own: a quote
// would end a path early, and a line end would start another command.
bool Carriable(const std::string& text) {
  return text.find_first_of("\"\r\n") == std::string::npos;
}

std::string DosProgramsFolder() {
  return InstalledFolder("dos", kDrainProgram, TOLVAN_DOS_DIR);
}

}  // namespace

std::string DosBoxConfig(const DosBoxRun& run) {
  if (!Carriable(run.doorFolder) || !Carriable(run.dropFolder) ||
      !Carriable(run.programsFolder) || !Carriable(run.command) || run.command.empty())
    return "";
  const bool programs = !run.programsFolder.empty();
  std::string autoexec = "mount c \"" + run.doorFolder + "\"\nmount d \"" + run.dropFolder + "\"\n";
  if (programs) autoexec += "mount e \"" + run.programsFolder + "\"\n";
  if (programs && run.fossil) autoexec += std::string("e:\\") + kFossilProgram + "\n";
  // With E: mounted, fossil set and the command "GAME /N", the lines after the mounts are
  // e:\FOSSIL.COM, c:, call GAME /N, e:\COMDRAIN.COM and exit.
  autoexec += "c:\ncall " + run.command + "\n";
  if (programs) autoexec += std::string("e:\\") + kDrainProgram + "\n";
  // No sound devices and no window; transparent: COM1 passes the bytes alone, without the
  // handshake lines of a null-modem cable.
  return "[sdl]\nfullscreen=false\noutput=surface\n"
         "[dosbox]\nmemsize=16\n"
         "[cpu]\ncore=normal\ncycles=" +
         run.cycles +
         "\n"
         "[mixer]\nnosound=true\n"
         "[sblaster]\nsbtype=none\n"
         "[gus]\ngus=false\n"
         "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         "[midi]\nmpu401=none\n"
         "[serial]\nserial1=nullmodem server:127.0.0.1 port:" +
         std::to_string(run.port) +
         " transparent:1\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
         "[autoexec]\n" +
         autoexec + "exit\n";
}

bool DosProgramPresent(const std::string& folder, const std::string& command) {
  const std::string program = command.substr(0, command.find_first_of(" \t"));
  // "GAME /N" is looked up as GAME, while "SUB\GAME" is refused because only the door's own folder
  // is searched. A command that starts with a blank gives an empty name and is refused too.
  if (program.empty() || program.find_first_of("/\\:") != std::string::npos) return false;
  for (const char* extension : {"", ".COM", ".EXE", ".BAT"})
    if (FileExists(ResolvePath(folder, program + extension))) return true;
  return false;
}

ProgramResult RunDosDoor(Node& node, const DoorEntry& door) {
  const std::string folder = AbsolutePath(node.HomePath(door.folder));
  if (door.folder.empty() || !FolderExists(folder) || !DosProgramPresent(folder, door.command))
    return {};
  std::string programs = DosProgramsFolder();
  // The two programs go together: if either is missing, E: is not mounted and door.fossil has no
  // effect.
  if (!FileExists(programs + "/" + kDrainProgram) || !FileExists(programs + "/" + kFossilProgram)) {
    node.WriteLog("[!] No FOSSIL.COM And COMDRAIN.COM In [" + programs +
                  "]: The Door Runs Without Them");
    programs.clear();
  }
  DosBoxRun run;
  run.doorFolder = folder;
  run.programsFolder = programs.empty() ? "" : AbsolutePath(programs);
  run.command = door.command;
  run.fossil = door.fossil;
  run.cycles = node.settings.dosboxCycles;
  ListenScope listener;
  // This sets run.port, so it has to come before DosBoxConfig; the socket also listens before
  // DOSBox starts and tries to connect.
  listener.fd = ListenLoopback(run.port);
  DosDrive drive(node, door.dropFile);
  run.dropFolder = drive.Folder();
  const std::string config = DosBoxConfig(run);
  // The command is known not to be empty here, so this is a quote or a line end in a folder or the
  // command.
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

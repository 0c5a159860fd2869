#include "doors/door_menu.h"

#include <optional>
#include <sstream>

#include "config/door_config.h"
#include "data/password.h"
#include "doors/dos_door.h"
#include "doors/drop_files.h"
#include "doors/line_handover.h"
#include "doors/rlogin_door.h"
#include "io/display.h"
#include "io/input.h"
#include "io/output.h"
#include "os/files.h"
#include "os/slot_lock.h"
#include "users/hash_turns.h"

namespace tolvan {

namespace {

constexpr int kPromptRow = 24;
constexpr int kPasswordTries = 3;
constexpr int kPasswordLength = 22;

int MinuteOfDay(const std::string& time) {
  return std::stoi(time.substr(0, 2)) * 60 + std::stoi(time.substr(3, 2));
}

// Whole minutes between two times of day "hh:mm:ss": 1 within the same minute, otherwise
// the minutes forward from start to end, passing midnight.
int MinutesBetween(const std::string& start, const std::string& end) {
  const int from = MinuteOfDay(start), to = MinuteOfDay(end);
  if (from == to) return 1;
  return (to - from + 24 * 60) % (24 * 60);
}

// ASCII only, whatever the locale: the name becomes part of a program's file name.
bool LettersAndDigits(const std::string& entry) {
  for (char c : entry)
    if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z'))
      return false;
  return true;
}

void ShowDoorScreen(Node& node) {
  node.call.activity = "Door Menu";
  node.call.inDoorMenu = true;
  ShowScreen(node, "DOORMENU");
}

[[noreturn]] void LeaveToMainMenu(Node& node) {
  node.call.inDoorMenu = false;
  throw Enter{Place::MainMenu};
}

// The door prompt until the entry is "?" or a door name; an empty entry or Q leaves.
std::string ReadDoorEntry(Node& node) {
  CallState& call = node.call;
  for (;;) {
    MoveCursor(node, kPromptRow, 1);
    call.inputMaxLength = 2;
    call.inputUpperCase = true;
    PromptLine(node, [](Node& n) {
      n.call.noLineEnd = true;
      PrintCoded(n, n.special.Text(18));
    });
    const std::string entry = call.lineBuffer;
    if (entry.empty() || entry == "Q") LeaveToMainMenu(node);
    if (entry == "?" || LettersAndDigits(entry)) return entry;
  }
}

void ShowDoorEnd(Node& node, const DoorEntry& door, const std::string& program,
                 const ProgramResult& result) {
  if (result.end == ProgramEnd::Missing) {
    node.WriteLog(door.leftOut ? "[!] Door [" + door.name + "] Is Left Out: See doors.cnf"
                               : "[!] No Program [" + program + "] In bin");
    PrintCoded(node, "|4That Door Is Not Installed. Please Inform Your SysOp!");
  } else if (!result.notice.empty()) {
    PrintCoded(node, result.notice);
  } else if (result.end == ProgramEnd::Exited && result.status != 0) {
    node.WriteLog("[!] Door [" + program + "] Ended With Status " + std::to_string(result.status));
    PrintCoded(node, "|4The Door Ended With An Error. Please Inform Your SysOp!");
  }
}

DoorConfig LoadDoorConfig(Node& node) {
  return ParseDoorConfig(TryReadFile(node.HomePath("doors.cnf")).value_or(""));
}

// A stdio door's program and its arguments, with the drop-file folder put first.
std::vector<std::string> StdioArguments(Node& node, const DoorEntry& door) {
  std::istringstream words(door.command);
  std::vector<std::string> argv;
  for (std::string word; words >> word;) argv.push_back(word);
  if (argv.empty()) argv.push_back("door" + door.name);
  argv.insert(argv.begin() + 1, AbsolutePath(DropFolder(node)));
  return argv;
}

bool DoorInstalled(Node& node, const DoorEntry& door, const std::vector<std::string>& argv) {
  if (door.leftOut) return false;
  if (door.kind == DoorKind::Dos)
    return !door.folder.empty() && FolderExists(node.HomePath(door.folder)) &&
           DosProgramPresent(node.HomePath(door.folder), door.command);
  if (door.kind == DoorKind::Rlogin) return !door.host.empty();
  return ProgramInstalled(MakeProgramContext(node), argv[0]);
}

// What the node log calls a door that is no program of bin/.
std::string ProgramName(const DoorEntry& door) {
  if (door.kind == DoorKind::Rlogin) return door.host + ":" + std::to_string(door.port);
  return door.command;
}

// A DOS door reaches the caller through the node's relay, which a local log-on and a real
// serial port (the program would need the device itself) do not have.
bool RelayedLine(Node& node) {
  return !node.call.localMode && node.line.DeviceFd() < 0 && node.line.DevicePath().empty();
}

// Why the caller may not go in now; empty when they may.
std::string Refusal(Node& node, const DoorEntry& door, bool full) {
  if (node.call.securityLevel < door.minLevel)
    return "|4Sorry, Your Level Is Too Low For That Door.";
  if (door.kind != DoorKind::Stdio && !RelayedLine(node))
    return "|4Sorry, That Door Needs A Caller On A Network Line.";
  if (full)
    return "|4Sorry, That Door Is Full. Please Try Again Later!";
  return "";
}

// Drop files, the line handed over, the program, the line back; the minutes it took are
// charged when the door says so. A missing program runs nothing and is charged as a door
// that returned at once. False when the caller was refused and nothing ran.
bool RunDoor(Node& node, const std::string& name) {
  CallState& call = node.call;
  const DoorEntry door = FindDoor(LoadDoorConfig(node), name);
  // One place per node that may play at once: byte locks in data/door<NAME>.lck.
  std::unique_ptr<SlotLock> place;
  if (door.maxNodes > 0)
    place = SlotLock::Take(node.HomePath("data") + "/door" + door.name + ".lck", door.maxNodes, 0);
  const std::string refusal = Refusal(node, door, door.maxNodes > 0 && !place);
  if (!refusal.empty()) {
    call.noLineEnd = false;
    PrintPlain(node, "");
    PrintCoded(node, refusal);
    node.WriteLog("[" + node.user.userName + "] Refused Door [" + name + "]");
    return false;
  }
  const std::vector<std::string> argv = StdioArguments(node, door);
  const std::string program = door.kind == DoorKind::Stdio ? argv[0] : ProgramName(door);
  const bool installed = DoorInstalled(node, door, argv);
  call.noLineEnd = false;
  PrintPlain(node, "");
  DropFilesScope dropFiles(node);
  if (installed) WriteDropFiles(node, door.kind == DoorKind::Dos);
  call.noLineEnd = true;
  PrintCoded(node, "|5Loading Door, Please Wait...");
  node.WriteLog("[" + node.user.userName + "] Loaded Door [" + name + "] At [" +
                node.clock.TimeText() + "]");

  const std::string start = node.clock.TimeText();
  ProgramResult result;
  if (installed && door.kind == DoorKind::Dos) {
    result = RunDosDoor(node, door);
  } else if (installed && door.kind == DoorKind::Rlogin) {
    result = RunRloginDoor(node, door);
  } else if (installed) {
    result = RunWithLine(node, argv, {DropFileEnvironment(node, door.dropFile)});
  }
  RemoveDropFiles(node);

  node.WriteLog("[" + node.user.userName + "] Exited Door [" + name + "] At [" +
                node.clock.TimeText() + "]");
  // The minutes are charged before anything is shown, which a lost line would not take.
  const int minutes = MinutesBetween(start, node.clock.TimeText());
  if (door.chargeMinutes) call.minutesLeft -= minutes;
  EndCallAfter(node, program, result.end);
  ClearScreen(node);
  call.noLineEnd = false;
  PrintCoded(node, "|6You Spent [|7" + NumberText(minutes) + " |6] Minutes In Door.");
  ShowDoorEnd(node, door, program, result);
  return true;
}

// The caller's password again; three wrong entries end the call.
void AskPasswordAgain(Node& node) {
  CallState& call = node.call;
  for (int tries = 0; tries < kPasswordTries; ++tries) {
    call.noLineEnd = false;
    PrintPlain(node, "");
    PrintCoded(node, "|5[> Enter Your Password <]");
    call.noLineEnd = true;
    PrintCoded(node, "[> |6");
    call.inputMaxLength = kPasswordLength;
    call.inputMasked = true;
    call.inputUpperCase = true;
    ReadLine(node);
    call.inputMasked = false;
    if (PasswordMatchesInTurn(node, node.user.password, call.lineBuffer)) return;
  }
  call.noLineEnd = false;
  PrintPlain(node, "");
  PrintCoded(node, "|3Sorry|6, |3Too Many Tries|6...");
  HangUp(node);
}

}  // namespace

void CheckDoorConfig(Node& node) {
  std::istringstream problems(LoadDoorConfig(node).problems);
  for (std::string line; std::getline(problems, line);) node.WriteLog("[!] " + line);
}

void DoorMenu(Node& node) {
  bool showScreen = true;
  for (;;) {
    if (showScreen) ShowDoorScreen(node);
    std::string entry;
    while ((entry = ReadDoorEntry(node)) == "?") ShowDoorScreen(node);
    // A refused caller stays at the prompt; after a door the password comes first.
    showScreen = RunDoor(node, entry);
    if (showScreen) AskPasswordAgain(node);
  }
}

}  // namespace tolvan

/*
 * Turns the details of a call into drop files, and writes and removes them in the node's folder.
 * DropFileValuesOf takes one snapshot of the node, the layout functions turn it into lists of
 * lines, and WriteDropFiles puts them on disk. AllDropFiles gives both the writing and the removal
 * their file names, so the two stay in step. DropFilePath leads from a configured name to the same
 * places.
 */
#include "doors/drop_files.h"

#include "doors/drop_file_fields.h"
#include "io/output.h"
#include "os/files.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

// The order is shared by index with kHeadings and DropFileContents, so a change here must be made
// in both.
constexpr const char* kNames[] = {"DORINFO1.DEF", "userinfo.txt", "door.sys", "CALLINFO.BBS"};
// The length of this table also decides how many files show a progress word in WriteDropFiles.
constexpr const char* kHeadings[] = {"Writing [RBBS]", "Writing [Milton Gameworks]",
                                     "Writing [GAP]", "Writing [WildCat!]"};

struct NameParts {
  std::string first, last;
};

// The text before the first blank, and everything after it.
NameParts SplitName(const std::string& name) {
  size_t blank = name.find(' ');
  // "JO ANN LEE" splits into "JO" and "ANN LEE". A one-word name leaves the last name empty, and
  // DorInfo still writes that empty line so that the lines after it keep their places.
  if (blank == std::string::npos) return {name, ""};
  return {name.substr(0, blank), name.substr(blank + 1)};
}

// The lines carry no labels and a program finds a value by its position, so a line added or
// dropped here shifts all that follow; the same holds for the other layouts. At speed 19200 the
// fifth line reads "19200 BAUD,N,8,1,ds,cs3000".
std::vector<std::string> DorInfo(const DropFileValues& v) {
  NameParts sysop = SplitName(v.sysopName), user = SplitName(v.userName);
  return {v.bbsName,
          sysop.first,
          sysop.last,
          v.localMode ? "COM0" : DropPortName(v),
          DropLineSpeed(v) + " BAUD,N,8,1,ds,cs3000",
          "3",
          user.first,
          user.last,
          v.cityState,
          v.ansi ? "1" : "0",
          v.securityLevel,
          NumberField(v.minutesLeft)};
}

// The time is given in seconds here, 30 minutes as 1800; 60LL makes the product 64 bits wide, so a
// large minute count does not overflow an int.
std::vector<std::string> UserInfo(const DropFileValues& v) {
  return {v.userName, DropLineSpeed(v), "8", NumberField(60LL * v.minutesLeft),
          v.localMode ? "LOCAL" : DropPortDigit(v)};
}

std::vector<std::string> DoorSys(const DropFileValues& v) {
  return {v.userName,
          v.localMode ? "0" : DropPortDigit(v),
          DropLineSpeed(v),
          NumberField(v.minutesLeft),
          "",
          "A"};
}

std::vector<std::string> CallInfo(const DropFileValues& v) {
  return {v.userName,
          "0",
          v.cityState,
          v.securityLevel,
          NumberField(v.minutesLeft),
          "COLOR",
          v.logonPassword,
          v.userNumber,
          "1",
          v.timeFirst,
          v.timeSecond,
          "A",
          NumberField(0),
          "100",
          SingleField(v.downloadBytes),
          "100",
          v.phone,
          "NOVICE",
          "ALL",
          "01/01/90",
          "01/01/90",
          "1",
          "23",
          "0",
          NumberField(0),
          NumberField(0),
          "8",
          v.localMode ? "LOCAL" : "REMOTE",
          DropPortName(v),
          "01/01/90",
          DropLineSpeed(v)};
}

// The 52-line DOOR.SYS has a folder of its own below the node's.
constexpr const char* kFullDoorSys = "door/DOOR.SYS";

// The four classic files must come first, because WriteDropFiles pairs the files with kHeadings by
// position.
std::vector<DropFile> AllDropFiles(const DropFileValues& values) {
  std::vector<DropFile> files = DropFileContents(values);
  for (DropFile& f : NewerDropFileContents(values)) files.push_back(std::move(f));
  return files;
}

}  // namespace

std::string DropPortName(const DropFileValues& v) {
  if (v.dosLine) return "COM1";
  return ToUpper(PortNameOf(v.comPort));
}

std::string DropPortDigit(const DropFileValues& v) {
  std::string port = DropPortName(v);
  // "COM1" gives "1" and "COM12" gives "12"; a name of three characters or fewer has nothing after
  // the prefix and is returned whole.
  return port.size() >= 4 ? port.substr(3) : port;
}

// With a locked port the speed is the one the port is locked at: the text after the colon
// of lockedPort ("COM1:19200" gives "19200").
std::string DropLineSpeed(const DropFileValues& v) {
  if (!IsOn(v.portLocked)) return v.connectSpeed;
  size_t colon = v.lockedPort.find(':');
  std::string speed = colon == std::string::npos ? v.lockedPort : v.lockedPort.substr(colon + 1);
  // Settings after the speed are cut off: "COM1:19200,N,8,1" gives "19200". Without a comma find
  // returns npos and the text is kept to its end.
  return speed.substr(0, speed.find(','));
}

std::string DropFolder(const Node& node) {
  return node.HomePath("node" + node.NodeId());
}

std::string DropFilePath(const Node& node, const std::string& fileName) {
  const std::string folder = DropFolder(node);
  // This exact comparison has to come before the loop, which ignores letter case and would take
  // "DOOR.SYS" for the short door.sys.
  if (fileName == "DOOR.SYS") return ResolvePath(folder, kFullDoorSys);
  for (const char* name : kNames)
    if (ToUpper(fileName) == ToUpper(name)) return ResolvePath(folder, name);
  if (ToUpper(fileName) == "DOOR32.SYS") return ResolvePath(folder, "DOOR32.SYS");
  return ResolvePath(folder, "door.sys");
}

std::vector<DropFile> DropFileContents(const DropFileValues& values) {
  return {{kNames[0], DorInfo(values)},
          {kNames[1], UserInfo(values)},
          {kNames[2], DoorSys(values)},
          {kNames[3], CallInfo(values)}};
}

std::vector<std::string> DropFileEnvironment(const Node& node, const std::string& fileName) {
  return {"TOLVAN_DROPDIR=" + AbsolutePath(DropFolder(node)),
          "TOLVAN_DROPFILE=" + AbsolutePath(DropFilePath(node, fileName))};
}

// dosLine is not filled in here, as the node does not hold it; WriteDropFiles sets it on the
// result.
DropFileValues DropFileValuesOf(Node& node) {
  const CallState& call = node.call;
  DropFileValues v;
  v.bbsName = node.identity().bbsName;
  v.sysopName = node.identity().sysopName;
  v.comPort = node.config.comPort;
  v.portLocked = node.config.portLocked;
  v.lockedPort = node.config.lockedPort;
  v.connectSpeed = call.connectSpeed;
  v.localMode = call.localMode;
  v.ansi = call.ansi;
  v.minutesLeft = call.minutesLeft;
  v.userName = node.user.userName;
  v.cityState = node.user.cityState;
  v.securityLevel = node.user.securityLevel;
  v.userNumber = std::to_string(call.userNumber);
  v.phone = node.user.phone;
  v.downloadBytes = node.ext.downloadBytes;
  v.logonPassword = call.logonPassword;
  v.timeFirst = node.clock.TimeText();
  v.timeSecond = node.clock.TimeText();
  v.nodeNumber = node.NodeId();
  v.versionText = node.identity().versionText;
  v.realName = node.user.realName;
  v.birthDate = node.user.birthDate;
  v.lastCallDate = node.ext.lastCallDate;
  v.eventTime = node.config.eventTime;
  // "21:04:37" gives "21:04". It is cut from timeFirst rather than from a new clock reading, so
  // the two cannot fall in different minutes.
  v.callTime = v.timeFirst.substr(0, 5);
  v.errorCorrected = call.errorCorrected;
  v.uploadFiles = node.ext.uploadFiles;
  v.downloadFiles = node.ext.downloadFiles;
  v.uploadBytes = node.ext.uploadBytes;
  return v;
}

void WriteDropFiles(Node& node, bool dosLine) {
  CallState& call = node.call;
  // The empty line is printed with its line end; the flag is then set so that each progress word
  // stays on the current line, where EraseLine can remove it. It is still set on return, and
  // RunMessageNetwork clears it itself.
  call.noLineEnd = false;
  PrintPlain(node, "");
  call.noLineEnd = true;
  SetColour(node, "32");
  DropFileValues values = DropFileValuesOf(node);
  values.dosLine = dosLine;
  const std::vector<DropFile> files = AllDropFiles(values);
  const std::string folder = DropFolder(node);
  try {
    MakePrivateDirectory(folder);
    MakePrivateDirectory(folder + "/door");
    for (size_t i = 0; i < files.size(); ++i) {
      // Indexes 0 to 3 have a heading; DOOR32.SYS and door/DOOR.SYS at 4 and 5 are written without
      // one.
      const bool shown = i < std::size(kHeadings);
      if (shown) PrintPlain(node, kHeadings[i]);
      WritePrivateFile(ResolvePath(folder, files[i].name), CrLfLines(files[i].lines));
      if (shown) EraseLine(node);
    }
  } catch (...) {
    // Files already written may include the one with the password, so the whole set goes before
    // the error is passed on. RemoveDropFiles swallows removal errors, which lets the first
    // exception continue.
    RemoveDropFiles(node);
    throw;
  }
}

void RemoveDropFiles(Node& node) {
  const std::string folder = DropFolder(node);
  // Only the names are used, and they do not depend on the values, so empty values will do. Each
  // file has its own try, so one failure does not keep the rest from being removed; a second call,
  // as when DropFilesScope ends after an explicit removal, does no harm.
  for (const DropFile& file : AllDropFiles(DropFileValues{})) {
    try {
      RemoveFile(ResolvePath(folder, file.name));
    } catch (...) {
      // A file that cannot be removed now is replaced by the next run's copy.
    }
  }
}

}  // namespace tolvan

#include "doors/drop_files.h"

#include "io/output.h"
#include "platform/files.h"
#include "platform/letter_case.h"

namespace tolvan {

namespace {

constexpr const char* kNames[] = {"DORINFO1.DEF", "userinfo.txt", "door.sys", "CALLINFO.BBS"};
constexpr const char* kHeadings[] = {"Writing [RBBS]", "Writing [Milton Gameworks]",
                                     "Writing [GAP]", "Writing [WildCat!]"};

struct NameParts {
  std::string first, last;
};

// The text before the first blank, and everything after it.
NameParts SplitName(const std::string& name) {
  size_t blank = name.find(' ');
  if (blank == std::string::npos) return {name, ""};
  return {name.substr(0, blank), name.substr(blank + 1)};
}

// The port name (the first four characters of comPort) in upper case: "COM1", "COM2".
std::string PortName(const DropFileValues& v) {
  return ToUpper(v.comPort.substr(0, 4));
}

// The port's number as the files that want a digit give it: "1" for COM1.
std::string PortDigit(const DropFileValues& v) {
  std::string port = PortName(v);
  return port.size() == 4 ? port.substr(3) : port;
}

// With a locked port the speed is the one the port is locked at: the text after the colon
// of lockedPort ("COM1:19200" gives "19200").
std::string LineSpeed(const DropFileValues& v) {
  if (!IsOn(v.portLocked)) return v.connectSpeed;
  size_t colon = v.lockedPort.find(':');
  std::string speed = colon == std::string::npos ? v.lockedPort : v.lockedPort.substr(colon + 1);
  return speed.substr(0, speed.find(','));
}

std::vector<std::string> DorInfo(const DropFileValues& v) {
  NameParts sysop = SplitName(v.sysopName), user = SplitName(v.userName);
  return {v.bbsName,
          sysop.first,
          sysop.last,
          v.localMode ? "COM0" : PortName(v),
          LineSpeed(v) + " BAUD,N,8,1,ds,cs3000",
          "3",
          user.first,
          user.last,
          v.cityState,
          v.ansi ? "1" : "0",
          v.securityLevel,
          NumberField(v.minutesLeft)};
}

std::vector<std::string> UserInfo(const DropFileValues& v) {
  return {v.userName, LineSpeed(v), "8", NumberField(60LL * v.minutesLeft),
          v.localMode ? "LOCAL" : PortDigit(v)};
}

std::vector<std::string> DoorSys(const DropFileValues& v) {
  return {v.userName,   v.localMode ? "0" : PortDigit(v),
          LineSpeed(v), NumberField(v.minutesLeft),
          "",           "A"};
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
          PortName(v),
          "01/01/90",
          LineSpeed(v)};
}

std::string DropFilePath(Node& node, const char* name) {
  return node.HomePath(name);
}

}  // namespace

std::vector<DropFile> DropFileContents(const DropFileValues& values) {
  return {{kNames[0], DorInfo(values)},
          {kNames[1], UserInfo(values)},
          {kNames[2], DoorSys(values)},
          {kNames[3], CallInfo(values)}};
}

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
  return v;
}

void WriteDropFiles(Node& node) {
  CallState& call = node.call;
  call.noLineEnd = false;
  PrintPlain(node, "");
  call.noLineEnd = true;
  SetColour(node, "32");
  const std::vector<DropFile> files = DropFileContents(DropFileValuesOf(node));
  try {
    for (size_t i = 0; i < files.size(); ++i) {
      PrintPlain(node, kHeadings[i]);
      WritePrivateFile(DropFilePath(node, kNames[i]), CrLfLines(files[i].lines));
      EraseLine(node);
    }
  } catch (...) {
    RemoveDropFiles(node);
    throw;
  }
}

void RemoveDropFiles(Node& node) {
  for (const char* name : kNames) {
    try {
      RemoveFile(DropFilePath(node, name));
    } catch (...) {
      // A file that cannot be removed now is replaced by the next run's copy.
    }
  }
}

}  // namespace tolvan

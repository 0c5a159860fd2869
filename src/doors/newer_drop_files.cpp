// DOOR32.SYS and the 52-line DOOR.SYS, the layouts that newer doors and most door kits read.
#include <cmath>

#include "doors/drop_file_fields.h"
#include "doors/drop_files.h"
#include "os/files.h"

namespace tolvan {

namespace {

// DOOR32.SYS line 10: 0 plain text, 1 ANSI.
std::string Emulation(const DropFileValues& v) {
  return v.ansi ? "1" : "0";
}

// DOOR32.SYS line 1: 0 local, 1 serial (a DOS door's COM1), 2 a connection the program has
// as its standard input and output.
std::string CommType(const DropFileValues& v) {
  if (v.localMode) return "0";
  return v.dosLine ? "1" : "2";
}

// Line 2: the handle the program uses: the port number for COM1, standard input (0)
// otherwise.
std::string CommHandle(const DropFileValues& v) {
  if (v.localMode) return "0";
  return v.dosLine ? "1" : "0";
}

std::string Door32Name(const DropFileValues& v) {
  return v.realName.empty() ? v.userName : v.realName;
}

std::vector<std::string> Door32Sys(const DropFileValues& v) {
  return {
      CommType(v),   CommHandle(v), DropLineSpeed(v), "Tolvan " + v.versionText,     v.userNumber,
      Door32Name(v), v.userName,    v.securityLevel,  std::to_string(v.minutesLeft), Emulation(v),
      v.nodeNumber};
}

// mm-dd-yyyy as DOOR.SYS writes dates, mm/dd/yy; other texts as they are.
std::string ShortDate(const std::string& date) {
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return date;
  return date.substr(0, 2) + "/" + date.substr(3, 2) + "/" + date.substr(8, 2);
}

std::string Whole(double value) {
  return std::to_string(static_cast<long long>(std::llround(value)));
}

std::string Kilobytes(double bytes) {
  return Whole(bytes / 1024);
}

std::string YesNo(bool on) {
  return on ? "Y" : "N";
}

// The port line: "COM0:" is a local log-on.
std::string DoorSysPort(const DropFileValues& v) {
  return v.localMode ? "COM0:" : DropPortName(v) + ":";
}

// The locked speed the program talks at, or the connect speed when the port is not locked.
std::vector<std::string> FullDoorSys(const DropFileValues& v) {
  return {DoorSysPort(v),
          v.connectSpeed,
          "8",
          v.nodeNumber,
          DropLineSpeed(v),
          "Y",
          "N",
          "Y",
          "Y",
          v.userName,
          v.cityState,
          v.phone,
          v.phone,
          "",  // the password: the node keeps none in clear, so this file holds none either
          v.securityLevel,
          "0",
          ShortDate(v.lastCallDate),
          std::to_string(60LL * v.minutesLeft),
          std::to_string(v.minutesLeft),
          v.ansi ? "GR" : "NG",
          "24",
          "N",
          "",
          "",
          "",
          v.userNumber,
          "Z",
          Whole(v.uploadFiles),
          Whole(v.downloadFiles),
          "0",
          "9999999",
          ShortDate(v.birthDate),
          "",
          "",
          v.sysopName,
          v.userName,
          v.eventTime,
          YesNo(v.errorCorrected),
          "N",
          "Y",
          "7",
          "0",
          ShortDate(v.lastCallDate),
          v.callTime,
          "00:00",
          "9999",
          "0",
          Kilobytes(v.uploadBytes),
          Kilobytes(v.downloadBytes),
          "",
          "0",
          "0"};
}

}  // namespace

std::vector<DropFile> NewerDropFileContents(const DropFileValues& values) {
  return {{"DOOR32.SYS", Door32Sys(values)}, {"door/DOOR.SYS", FullDoorSys(values)}};
}

}  // namespace tolvan

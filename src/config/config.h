#pragma once
// The node's fixed-line configuration file, the eighteen special texts and the system
// identity values.
#include <array>
#include <string>

namespace tolvan {

struct Config {
  std::string comPort;
  std::string lockedPort;
  std::string modemInit;
  std::string homeDir;
  std::string systemPassword;
  std::string replyTag;
  std::string dosPassword;
  std::string password1200;
  std::string matrixLogon;
  std::string portLocked;
  std::string externalPager;
  std::string checkFreeSpace;
  std::string connectSound;
  std::string bulletinsAtLogon;
  std::string logoffEvent;
  std::string exitAfterCall;
  int dailyMinutes = 0;
  std::string eventTime;

  std::string PortName() const;
};

// The port name in a port setting: "COM" and all the digits after it ("COM12:9600" gives
// COM12, "com1:2400" com1); any other setting gives its first four characters.
std::string PortNameOf(const std::string& portSetting);

// Switches are on only for the exact text "Yes".
inline bool IsOn(const std::string& value) { return value == "Yes"; }

// special.txt, lines 1-18 (index 0 unused so that Text(10) is line 10).
struct SpecialText {
  std::array<std::string, 19> line{};
  const std::string& Text(int n) const { return line.at(n); }
};

struct Identity {
  std::string bbsName;
  std::string sysopName;
  std::string bbsPhone;
  std::string versionText;
  std::string originExtra;
};

// The file a node reads: tolvan.cnf for node 1, node<n>.cnf otherwise.
std::string ConfigFileName(const std::string& nodeId);

// Reads the node's configuration file and special.txt from `workDir`. Throws ConfigMissing
// for a missing file or one with too few lines.
struct ConfigMissing {};
void ReadConfiguration(const std::string& workDir, const std::string& nodeId, Config& config,
                       SpecialText& special);

}  // namespace tolvan

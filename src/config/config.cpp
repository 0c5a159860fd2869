/*
 * Loads a node's fixed-line configuration, where a line's position alone tells its meaning, and
 * then the special texts. ReadConfiguration takes both files through NextLine, so a file that ends
 * early fails just like a missing one, with ConfigMissing. Fields are filled as the lines are
 * read, so a throw can leave the caller's structures partly filled.
 */
#include "config/config.h"

#include "os/files.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

constexpr int kConfigLines = 18;
constexpr int kNumberLine = 17;
constexpr int kSpecialLines = 18;

std::string NextLine(LineReader& reader) {
  std::string line;
  if (!reader.Next(line)) throw ConfigMissing{};
  return line;
}

}  // namespace

std::string PortNameOf(const std::string& portSetting) {
  if (ToUpper(portSetting.substr(0, 3)) != "COM") return portSetting.substr(0, 4);
  // With no character after the digits this is npos and the whole setting is kept: "COM12" stays
  // COM12.
  const size_t end = portSetting.find_first_not_of("0123456789", 3);
  return portSetting.substr(0, end);
}

std::string Config::PortName() const { return PortNameOf(comPort); }

std::string ConfigFileName(const std::string& nodeId) {
  return nodeId == "1" ? "tolvan.cnf" : "node" + nodeId + ".cnf";
}

void ReadConfiguration(const std::string& workDir, const std::string& nodeId, Config& config,
                       SpecialText& special) {
  auto reader = LineReader::TryOpen(ResolvePath(workDir, ConfigFileName(nodeId)));
  if (!reader) throw ConfigMissing{};
  // The order here is the file's line order, line n going to text[n - 1]. Slot 17 is null because
  // that line is a number and is handled apart; kNumberLine has to move with it.
  std::string* text[] = {&config.comPort,       &config.lockedPort,      &config.modemInit,
                         &config.homeDir,       &config.systemPassword,  &config.replyTag,
                         &config.dosPassword,   &config.password1200,    &config.matrixLogon,
                         &config.portLocked,    &config.externalPager,   &config.checkFreeSpace,
                         &config.connectSound,  &config.bulletinsAtLogon, &config.logoffEvent,
                         &config.exitAfterCall, nullptr,                 &config.eventTime};
  for (int n = 1; n <= kConfigLines; ++n) {
    std::string line = NextLine(*reader);
    if (n == kNumberLine) {
      // A number that cannot be parsed counts as an unusable file, so callers have one exception
      // to catch.
      try {
        config.dailyMinutes = RoundTo16(ParseNumber(line));
      } catch (const std::exception&) {
        throw ConfigMissing{};
      }
    } else {
      *text[n - 1] = line;
    }
  }

  auto texts = LineReader::TryOpen(ResolvePath(workDir, "special.txt"));
  if (!texts) throw ConfigMissing{};
  for (int n = 1; n <= kSpecialLines; ++n) special.line[n] = NextLine(*texts);
}

}  // namespace tolvan

#include "broker/broker_lines.h"

#include <algorithm>

namespace tolvan {

std::vector<BrokerLine> NetworkLines(const SystemSettings& settings) {
  std::vector<BrokerLine> lines;
  for (const auto& [port, value] : settings.portMap) {
    size_t colon = value.find(':');
    if (colon == std::string::npos) continue;
    std::string kind = value.substr(0, colon);
    if (kind != "telnet" && kind != "raw" && kind != "rlogin" && kind != "ssh" && kind != "web")
      continue;
    bool known = std::any_of(lines.begin(), lines.end(),
                             [&](const BrokerLine& line) { return line.value == value; });
    if (!known) lines.push_back({value, kind, value.substr(colon + 1)});
  }
  return lines;
}

std::string OtherWaysToCall(const SystemSettings& settings) {
  std::string telnet, ssh;
  for (const auto& [port, value] : settings.portMap) {
    size_t colon = value.rfind(':');
    if (colon == std::string::npos) continue;
    std::string host = value.substr(value.find(':') + 1, colon - value.find(':') - 1);
    if (telnet.empty() && value.starts_with("telnet:"))
      telnet = "telnet " + host + " " + value.substr(colon + 1);
    if (ssh.empty() && value.starts_with("ssh:"))
      ssh = "ssh -p " + value.substr(colon + 1) + " guest@" + host;
  }
  if (!telnet.empty() && !ssh.empty()) return telnet + "  or  " + ssh;
  return telnet + ssh;
}

}  // namespace tolvan
